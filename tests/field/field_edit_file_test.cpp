// The edit beside the measurement's file: read back as written, and every
// file that cannot be used ignored with its reason, never applied in part.
#include "field_edit_file.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <string>

#include "file_helpers.hpp"

namespace ostrel {
namespace {

using testing::ReadFileBytes;
using testing::TemporaryFolder;

const std::string kHash = std::string(64, 'a');
const std::string kCorners = "[[30.5,114.3],[30.5,114.301],[30.4995,114.301],[30.4995,114.3]]";

std::string Edit(const std::string& body) { return "{\"ostrel_edit\": 1" + body + "}"; }

TEST(FieldEditFile, ReadsAnEditAndIgnoresWhatCannotBeUsed) {
    const std::string many = [] {
        std::string corners = "[";
        for (int k = 0; k < 201; ++k) corners += (k ? ",[30.5," : "[30.5,") + std::to_string(114.3 + k * 1e-5) + "]";
        return corners + "]";
    }();
    struct Case {
        const char* why;
        std::string text;
        EditFileState state;
        EditFault fault;
        const char* status;  // as the summary gives it
    } const cases[] = {
        {"corners and fixes left out", Edit(", \"corners\": " + kCorners + ", \"excluded\": [3, 1, 3]"),
         EditFileState::Applied, EditFault::None, "applied"},
        {"fixes left out alone", Edit(", \"excluded\": []"), EditFileState::Applied, EditFault::None, "applied"},
        {"its own hash", Edit(", \"measurement_sha256\": \"" + kHash + "\""), EditFileState::Applied, EditFault::None,
         "applied"},
        {"keys of a later program are no fault", Edit(", \"note\": \"fence\""), EditFileState::Applied,
         EditFault::None, "applied"},
        {"not JSON", "{\"ostrel_edit\": 1, ", EditFileState::Ignored, EditFault::NotJson, "ignored: not_json"},
        {"a list", "[1]", EditFileState::Ignored, EditFault::NotAnEdit, "ignored: not_an_edit (not a JSON object)"},
        {"another program's JSON", "{\"type\": \"FeatureCollection\"}", EditFileState::Ignored, EditFault::NotAnEdit,
         "ignored: not_an_edit (no \"ostrel_edit\")"},
        {"a later version", "{\"ostrel_edit\": 2}", EditFileState::Ignored, EditFault::UnknownVersion,
         "ignored: unknown_version (\"ostrel_edit\" is 2)"},
        {"a version as text", "{\"ostrel_edit\": \"1\"}", EditFileState::Ignored, EditFault::UnknownVersion,
         "ignored: unknown_version (\"ostrel_edit\" is \"1\")"},
        {"two corners", Edit(", \"corners\": [[30.5,114.3],[30.5,114.301]]"), EditFileState::Ignored,
         EditFault::BadCorners, "ignored: bad_corners (fewer than 3 corners)"},
        {"201 corners", Edit(", \"corners\": " + many), EditFileState::Ignored, EditFault::BadCorners,
         "ignored: bad_corners (more than 200 corners)"},
        {"a corner beyond the pole", Edit(", \"corners\": [[91,114.3],[30.5,114.301],[30.49,114.3]]"),
         EditFileState::Ignored, EditFault::BadCorners, "ignored: bad_corners (corner 1 is no position)"},
        {"a number too large for a double", Edit(", \"corners\": [[1e999,114.3],[30.5,114.301],[30.49,114.3]]"),
         EditFileState::Ignored, EditFault::NotJson, nullptr},
        {"a corner as text", Edit(", \"corners\": [[\"30.5\",114.3],[30.5,114.301],[30.49,114.3]]"),
         EditFileState::Ignored, EditFault::BadCorners, "ignored: bad_corners (corner 1 is no position)"},
        {"a bow tie", Edit(", \"corners\": [[30.5,114.3],[30.4995,114.301],[30.5,114.301],[30.4995,114.3]]"),
         EditFileState::Ignored, EditFault::BadCorners, "ignored: bad_corners (sides that cross)"},
        {"an index past the walk", Edit(", \"excluded\": [9, 10]"), EditFileState::Ignored, EditFault::BadExcluded,
         "ignored: bad_excluded (an index that is no point of the walk's 10)"},
        {"a negative index", Edit(", \"excluded\": [-1]"), EditFileState::Ignored, EditFault::BadExcluded, nullptr},
        {"a fractional index", Edit(", \"excluded\": [1.5]"), EditFileState::Ignored, EditFault::BadExcluded, nullptr},
        {"more indices than points", Edit(", \"excluded\": [0,1,2,3,4,5,6,7,8,9,0]"), EditFileState::Ignored,
         EditFault::BadExcluded, nullptr},
        {"another file's hash", Edit(", \"measurement_sha256\": \"" + std::string(64, 'b') + "\""),
         EditFileState::Ignored, EditFault::OtherMeasurement, "ignored: other_measurement"},
        {"a hash that is none", Edit(", \"measurement_sha256\": \"xyz\""), EditFileState::Ignored,
         EditFault::NotAnEdit, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const FieldEditRead read = ParseFieldEdit(c.text, 10, kHash);
        EXPECT_EQ(read.state, c.state);
        EXPECT_EQ(read.fault, c.fault);
        if (c.status) {
            EXPECT_EQ(read.StatusText(), c.status);
        }
        if (read.state != EditFileState::Applied) {
            EXPECT_TRUE(read.edit.Empty()) << "nothing of it is applied";
        }
    }
    const FieldEditRead both = ParseFieldEdit(cases[0].text, 10, kHash);
    ASSERT_TRUE(both.edit.corners);
    EXPECT_EQ(both.edit.corners->size(), 4u);
    EXPECT_EQ(both.edit.excluded, (std::vector<std::size_t>{1, 3})) << "ascending, each once";
    EXPECT_EQ(ParseFieldEdit(Edit(", \"measurement_sha256\": \"" + std::string(64, 'b') + "\""), 10, "").state,
              EditFileState::Applied)
        << "no hash to compare with: the edit is taken";
}

TEST(FieldEditFile, IsWrittenWholeAndReadBackAsItWas) {
    const TemporaryFolder folder;
    const std::string measurement = folder.Write("面积测量.nmea", "data");
    FieldEdit edit;
    edit.corners = std::vector<GeoPosition>{
        {30.527221234567891, 114.3209061}, {30.5272212, 114.32195}, {30.5263231, 114.3219501}, {30.526323, 114.3209}};
    edit.excluded = {0, 7, 2999};
    const FieldEditStamp stamp{"2027-01-01T08:30:00Z", "Ostrel 9.9", kHash};
    ASSERT_TRUE(SaveFieldEdit(measurement, edit, stamp));

    const std::string path = folder.path() + "/面积测量.nmea.ostrel.json";
    EXPECT_EQ(FieldEditPath(measurement), path);
    const std::string text = ReadFileBytes(path);
    EXPECT_NE(text.find("\"ostrel_edit\":1"), std::string::npos) << text;
    EXPECT_NE(text.find("\"saved\":\"2027-01-01T08:30:00Z\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"program\":\"Ostrel 9.9\""), std::string::npos) << text;
    const FieldEditRead read = ReadFieldEdit(measurement, 3000, kHash);
    ASSERT_EQ(read.state, EditFileState::Applied) << read.StatusText();
    EXPECT_EQ(read.edit, edit) << "every digit of every corner";
    EXPECT_EQ(read.saved, stamp.saved);
    EXPECT_EQ(read.program, stamp.program);

    // Nothing edited any more: no file, and the field is fitted again.
    ASSERT_TRUE(SaveFieldEdit(measurement, FieldEdit{}, stamp));
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    EXPECT_EQ(ReadFieldEdit(measurement, 3000, kHash).state, EditFileState::None);
    EXPECT_TRUE(SaveFieldEdit(measurement, FieldEdit{}, stamp)) << "removing what is not there is done";
}

TEST(FieldEditFile, AFileThatCannotBeReadOrPutIsSaidSo) {
    const TemporaryFolder folder;
    const std::string measurement = folder.Write("m.nmea", "data");
    const std::string path = FieldEditPath(measurement);

    folder.Write("m.nmea.ostrel.json", std::string(kMostEditFileBytes + 1, ' '));
    EXPECT_EQ(ReadFieldEdit(measurement, 10, "").fault, EditFault::TooLarge);
    ASSERT_EQ(unlink(path.c_str()), 0);
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    const FieldEditRead folderRead = ReadFieldEdit(measurement, 10, "");
    EXPECT_EQ(folderRead.fault, EditFault::CannotRead);
    EXPECT_EQ(folderRead.StatusText(), "ignored: cannot_read (not a regular file)");
    ASSERT_EQ(rmdir(path.c_str()), 0);

    // A broken edit is put aside before a new one takes its name.
    folder.Write("m.nmea.ostrel.json", "{broken");
    ASSERT_TRUE(SetAsideIgnoredEdit(measurement));
    EXPECT_EQ(ReadFileBytes(path + ".broken"), "{broken");
    EXPECT_EQ(ReadFieldEdit(measurement, 10, "").state, EditFileState::None);

    if (geteuid() != 0) {
        // A folder that cannot be written: the failure names the edit's file.
        ASSERT_EQ(chmod(folder.path().c_str(), 0555), 0);
        FieldEdit edit;
        edit.excluded = {1};
        const Outcome saved = SaveFieldEdit(measurement, edit, FieldEditStamp{"t", "p", ""});
        chmod(folder.path().c_str(), 0755);
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.ErrorNumber(), EACCES);
        EXPECT_NE(saved.Line().find("m.nmea.ostrel.json"), std::string::npos) << saved.Line();
    }
}

TEST(FieldEditFile, ItsNamesAreNoMeasurements) {
    struct Case {
        const char* name;
        bool edit;
    } const cases[] = {
        {"面积测量2015年04月09日20时25分00秒.nmea.ostrel.json", true},
        {"walk.gpx.ostrel.json", true},
        {"walk.gpx.ostrel.json.broken", true},
        {".ostrel.json", false},
        {"walk.gpx", false},
        {"walk.ostrel.json.bak", false},
        {"field.geojson", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsFieldEditFileName(c.name), c.edit) << c.name;
}

}  // namespace
}  // namespace ostrel
