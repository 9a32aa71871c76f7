// The rows of a summary in the process: the archive cache that keeps them,
// the CSV's and JSON's text of a row, and the fitted field's columns of
// walks whose field is known.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

#include "batch_summary.hpp"
#include "field_figures.hpp"
#include "file_helpers.hpp"
#include "fixed_text.hpp"
#include "load_measurement.hpp"
#include "measurement_field.hpp"
#include "sample_files.hpp"
#include "summary_cache.hpp"
#include "text_encoding.hpp"
#include "walked_fields.hpp"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryFolder;

// Checks the parts behind the summary without starting the program: records are stored in and
// found again in a cache, written as CSV or JSON, or made from loaded measurements. The cache test
// alters and inspects the database through a direct SQL helper, which joins the cells of a result
// without separators and ignores SQL errors. It needs each cache object closed before the helper
// touches its file. The row tests write walks in the device's text form, load them, and compare
// each printed figure with the one computed directly from the same measurement.
std::string SqlText(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    std::string text;
    sqlite3_exec(
        db, sql.c_str(),
        [](void* out, int columns, char** values, char**) {
            for (int i = 0; i < columns; ++i) *static_cast<std::string*>(out) += values[i] ? values[i] : "NULL";
            return 0;
        },
        &text, nullptr);
    sqlite3_close(db);
    return text;
}

// A cache from another version is emptied, not trusted; a file that is no
// cache is refused and left as it was.
TEST(SummaryCacheTest, AnotherVersionIsRebuiltAndOtherFilesAreRefused) {
    TemporaryFolder folder;
    const std::string path = folder.path() + "/summary.cache";
    // A file is known by its path, its size and its time of change in nanoseconds, and the checks
    // below vary the last two one at a time.
    const SummaryCacheKey key{"/archive/面积测量.nmea", 7128, 1234567890123456789};
    SummaryRecord record;
    record.values[kFileColumn] = key.path;
    record.values[kStatusColumn] = "read";
    record.values[kAreaM2Column] = "6000.20";
    // Filled in on purpose, so that the empty cell found later shows the cache dropping it.
    record.values[kDuplicateOfColumn] = "/archive/other.nmea";
    {
        // The inner block ends the cache's life before SqlText opens the same database file.
        SummaryCache cache;
        const Outcome opened = cache.Open(path);
        ASSERT_TRUE(opened) << opened.Line();
        SummaryRecord second = record;
        second.values[kTrackColumn] = "2";
        second.values[kAreaM2Column] = "12.50";
        second.values[kEditStatusColumn] = "none";  // a later track's row is kept only while it has no edit
        const Outcome stored = cache.Store(key, {record, second});
        ASSERT_TRUE(stored) << stored.Line();
        std::vector<SummaryRecord> found;
        ASSERT_TRUE(cache.Find(key, false, found));
        ASSERT_EQ(found.size(), 2u) << "a row per track of the file";
        EXPECT_EQ(found[0][kAreaM2Column], "6000.20");
        EXPECT_EQ(found[1][kAreaM2Column], "12.50");
        EXPECT_EQ(found[0][kDuplicateOfColumn], "") << "depends on the run, not on the file";
        SummaryCacheKey other = key;
        // One nanosecond is enough to miss. At this size neighbouring doubles lie 256 apart, so a
        // time passed through a double would lose the difference and wrongly match.
        other.modifiedNanoseconds += 1;
        EXPECT_FALSE(cache.Find(other, false, found));
        other = key;
        other.size += 1;
        EXPECT_FALSE(cache.Find(other, false, found));
        // The key is unchanged, but shapes are asked for and the rows were stored without them. A
        // hit would hand the caller rows whose shapes are missing.
        EXPECT_FALSE(cache.Find(key, true, found)) << "kept without shapes";
    }
    // Only the version text is changed; the rows stay in place, so the miss that follows comes
    // from the version and not from an empty table.
    SqlText(path, "UPDATE summary_cache_about SET version = 'Ostrel 0.0.9 summary cache layout 1: file'");
    {
        SummaryCache cache;
        const Outcome opened = cache.Open(path);
        ASSERT_TRUE(opened) << opened.Line();
        std::vector<SummaryRecord> found;
        EXPECT_FALSE(cache.Find(key, false, found));
    }
    // Counted in the database itself, to show that the old rows are gone and not merely passed
    // over by Find.
    EXPECT_EQ(SqlText(path, "SELECT count(*) FROM summary_cache_files"), "0");

    struct {
        const char* why;
        std::string bytes;  // written first; none: made as a database below
    } const others[] = {
        {"a text file", "a file that is no database\n"},
        {"a GeoPackage (another database)", ""},
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.why);
        const std::string file = folder.path() + "/other";
        // Both cases use the same path, so the first one's file has to go before the second is
        // made.
        fs::remove(file);
        if (!other.bytes.empty()) {
            // The stream is a temporary: it is closed, and its text written out, at the end of
            // this statement, before the bytes are read back below.
            std::ofstream(file) << other.bytes;
        } else {
            SqlText(file, "PRAGMA application_id = 1196444487; CREATE TABLE gpkg_contents(table_name TEXT)");
        }
        const std::string before = testing::ReadFileBytes(file);
        SummaryCache cache;
        const Outcome opened = cache.Open(file);
        EXPECT_FALSE(opened);
        EXPECT_EQ(opened.failure().what, file);
        EXPECT_NE(opened.Line().find("not a summary cache"), std::string::npos) << opened.Line();
        // Compared while the refused cache object still exists, so even the attempt to open must
        // leave the file's bytes as they were.
        EXPECT_EQ(testing::ReadFileBytes(file), before);
    }
}

TEST(SummaryWriterTest, CsvTextCellsCannotRunAndNumbersStayAsTheyAre) {
    SummaryRecord record;
    record.values[kFileColumn] = "=HYPERLINK(\"http://x\",\"y\")";
    record.values[kStatusColumn] = "skipped";
    record.values[kReasonColumn] = "@SUM(1)";
    SummaryRecord read;
    read.values[kFileColumn] = "+1.nmea";
    read.values[kStatusColumn] = "read";
    read.values[kAreaVsDeviceColumn] = "-0.325";
    read.values[kDeviceAreaMuColumn] = "9";
    SummaryWriter csv(SummaryFormat::Csv);
    csv.Add(record);
    csv.Add(read);
    const std::string text = csv.Finish();
    // An apostrophe before '=' or '@' makes a spreadsheet take the cell as text. The first cell
    // also holds commas and quotes, so it is quoted as a whole and its quotes doubled, while the
    // second needs neither. The commas between the file and \"skipped\" enclose the empty track
    // and track name.
    EXPECT_NE(text.find("\r\n\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",,,skipped,'@SUM(1),"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n'+1.nmea,,,read,,"), std::string::npos) << text;
    // The same leading sign that is marked in a text column must stay bare in a number column, or
    // the figure would no longer be read as a number.
    EXPECT_NE(text.find(",-0.325,"), std::string::npos) << "a negative number is a number";
    EXPECT_NE(text.find(",9,"), std::string::npos);

    SummaryWriter json(SummaryFormat::Json);
    json.Add(read);
    const std::string object = json.Finish();
    // The apostrophe belongs to CSV alone; JSON keeps the name as it is.
    EXPECT_NE(object.find("\"file\":\"+1.nmea\""), std::string::npos) << object;
    EXPECT_NE(object.find("\"device_area_mu\":9.0,"), std::string::npos) << "typed as a real by JSON readers";
    EXPECT_NE(object.find("\"area_vs_device_percent\":-0.325,"), std::string::npos);
}

// A device area so small that the difference from it overflows: no
// figure, an empty cell and JSON's null, never "inf" (which JSON cannot hold).
TEST(SummaryRowTest, ADifferenceThatOverflowsIsNoFigure) {
    TemporaryFolder folder;
    // A triangle of some thousands of m² against a device area of 1e-310: the quotient is above
    // 1e312, beyond the largest double of about 1.8e308, and becomes infinite. The device's line
    // is turned into GBK before it is written.
    const std::string path = folder.Write("面积测量2015年04月09日20时25分00秒.nmea",
                                          "2015-04-09,20:25:01,30.52,114.31\r\n2015-04-09,20:25:02,30.5205,114.31\r\n"
                                          "2015-04-09,20:25:03,30.5205,114.311\r\n" +
                                              Utf8ToGbk("面积: 1e-310平方米(0.00亩)\r\n"));
    auto scratch = std::make_unique<LoadedMeasurement>();
    ASSERT_EQ(LoadMeasurement(path, *scratch).status, LoadStatus::Loaded);
    const SummaryRecord row = SummaryRecordOf(*scratch);
    EXPECT_EQ(row[kDeviceAreaM2Column], "1e-310");
    // Our own area is present, so the empty difference below comes from the overflow and not from
    // a missing area.
    EXPECT_FALSE(row[kAreaM2Column].empty());
    EXPECT_EQ(row[kAreaVsDeviceColumn], "");
    SummaryWriter json(SummaryFormat::Json);
    json.Add(row);
    const std::string text = json.Finish();
    EXPECT_NE(text.find("\"area_vs_device_percent\":null,"), std::string::npos) << text;
    EXPECT_EQ(text.find("inf"), std::string::npos) << text;
}

// A walk as the device writes it: one line a fix, its time from 08:00:00.
std::string DeviceLines(const testing::WalkedField& walk) {
    std::string text;
    for (std::size_t i = 0; i < walk.points.size(); ++i) {
        const long second = std::lround(walk.seconds[i]);
        char time[64];
        // Second 3725 becomes 09:02:05: 8 + 3725 / 3600 = 9, then 62 % 60 = 2, then 3725 % 60 = 5.
        // The date is fixed, so a walk has to end before midnight, less than 16 hours after its
        // start.
        std::snprintf(time, sizeof time, "2015-06-01,%02ld:%02ld:%02ld,", 8 + second / 3600, second / 60 % 60,
                      second % 60);
        // Seven decimals of a degree are steps of about one centimetre on the ground, far finer
        // than the noise added to the walks.
        text += time + FormatFixed(walk.points[i].latitude, 7) + "," + FormatFixed(walk.points[i].longitude, 7) + "\r\n";
    }
    return text;
}

// The field's columns of walks of each outcome: a field fitted though its
// walker stood at the corners and the receiver threw spikes, a figure-eight,
// an open track and a single place. Each column must carry its own figure
// (the interval is not the area, the fixes merged are not the stops), and a
// figure that does not apply must be absent.
TEST(SummaryRowTest, TheFittedFieldsColumns) {
    TemporaryFolder folder;
    testing::WalkNoise rough = testing::WhiteNoise(0.35);
    rough.spikeShare = 0.03;
    rough.pauses = true;
    // The corners are listed so that two sides cross: (0,0) to (100,60) and (100,0) to (0,60) meet
    // at (50,30).
    const testing::FieldShape bowTie{"bow tie", {{0, 0}, {100, 60}, {100, 0}, {0, 60}}};
    struct {
        const char* why;
        std::string path;
        const char* status;
    } const cases[] = {
        {"spikes and standing", folder.Write("面积测量2015年06月01日08时00分00秒.nmea",
                                             DeviceLines(WalkRound(testing::ShapeNamed("rectangle"), rough, 11))),
         "fitted"},
        {"a figure-eight", folder.Write("sub/面积测量2015年06月01日08时00分00秒.nmea",
                                        DeviceLines(WalkRound(bowTie, testing::WhiteNoise(0.35), 5))),
         "crosses_itself"},
        {"a distance", testing::SamplePath(testing::kDistanceSampleName), "open_track"},
        {"one point", testing::FixturePath("one_point/" + testing::kAreaSampleName), "one_place"},
    };
    const std::regex oneDecimal(R"(\d+\.\d)"), twoDecimals(R"(\d+\.\d\d)"), count(R"(\d+)");
    auto scratch = std::make_unique<LoadedMeasurement>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_EQ(LoadMeasurement(c.path, *scratch).status, LoadStatus::Loaded);
        // The same fit is made here directly, so each column is held against the field's own
        // figures and not against numbers copied into the test.
        const FittedField field = FitMeasurementField(*scratch);
        const SummaryRecord row = SummaryRecordOf(*scratch, true);
        EXPECT_EQ(row[kFieldStatusColumn], c.status);
        EXPECT_EQ(row[kPointsRemovedColumn], std::to_string(field.cleaning.Removed()));
        // The fixes taken together while standing, not the number of places stood at. The last
        // check of the loop makes sure that the two differ in the fitted walk.
        EXPECT_EQ(row[kPointsMergedColumn], std::to_string(field.cleaning.standingFixes));
        const bool fitted = field.IsFitted();
        const bool track = field.status == FieldStatus::OpenTrack;
        // With shapes asked for, the record also carries the field's corners, and none where no
        // field was fitted.
        EXPECT_EQ(row.parcel.size(), fitted ? field.corners.size() : 0u);
        struct {
            SummaryColumnIndex column;
            bool present;
            const std::regex& form;
            double value;  // what it must read back as, to its last decimal
            double step;
        } const figures[] = {
            {kFieldAreaM2Column, fitted, oneDecimal, field.area, 0.05},
            {kFieldArea95Column, fitted, oneDecimal, field.area95, 0.05},
            {kFieldAreaMuColumn, fitted, twoDecimals, field.area / (10000.0 / 15.0), 0.005},
            {kFieldPerimeterColumn, fitted, oneDecimal, field.perimeter, 0.05},
            {kFieldCornersColumn, fitted, count, static_cast<double>(field.corners.size()), 0.0},
            {kCleanedLengthColumn, track, twoDecimals, field.cleanedLength, 0.005},
        };
        for (const auto& f : figures) {
            SCOPED_TRACE(kSummaryColumns[f.column].name);
            const std::string& text = row[f.column];
            if (!f.present) {
                EXPECT_EQ(text, "");
                // An absent figure ends here, because std::stod throws on an empty string.
                continue;
            }
            EXPECT_TRUE(std::regex_match(text, f.form)) << text;
            // The extra 1e-9 covers values that lie almost exactly half a step from the printed
            // one, where binary fractions may fall just outside.
            EXPECT_NEAR(std::stod(text), f.value, f.step + 1e-9);
        }
        if (std::string(c.status) == "fitted") {
            // Guards the test itself: without spikes and without stops of several fixes, columns
            // filled from the wrong figure could hold equal numbers and still pass.
            EXPECT_GT(field.cleaning.spikes, 0) << "the walk must show the columns apart";
            EXPECT_GT(field.cleaning.standingFixes, field.cleaning.stops);
        }
    }
}

}  // namespace
}  // namespace ostrel
