// LoadMeasurement: from a path to the value every road takes.
#include "load_measurement.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <string>

#include "file_helpers.hpp"
#include "hostile_files.hpp"
#include "run_process.hpp"
#include "sample_files.hpp"
#include "text_encoding.hpp"

namespace ostrel {
namespace {

using testing::TemporaryFolder;

// Loads as a road does: the plan, then the read of what it found. Notes
// whether the plan took the path for a measurement (where a road resets the
// map) and whether it had opened the file by then.
struct Load {
    LoadState state;
    bool planned = false;
    bool openedByPlan = false;
};

Load PlanThenRead(const std::string& path, LoadedMeasurement& measurement) {
    MeasurementPlan plan = PlanMeasurement(path);
    Load load;
    if (!plan.HoldsMeasurement()) {
        load.state = plan.failure;
        return load;
    }
    load.planned = true;
    load.openedByPlan = plan.file.Descriptor() >= 0;
    load.state = ReadMeasurement(plan, measurement);
    return load;
}

TEST(LoadMeasurementTest, ADeviceFileGivesEverythingItsNameAndLinesHold) {
    TemporaryFolder folder;
    const std::string path = folder.Write("面积车载测量2015年04月09日20时25分00秒.nmea",
                                          Utf8ToGbk("2015-04-09,20:25:01,30.0,114.0\r\n"
                                                    "2015-04-09,20:25:02,30.0,6500\r\n"
                                                    "面积: 1.0平方米(0.00亩)\r\n"));
    auto m = std::make_unique<LoadedMeasurement>();
    const Load load = PlanThenRead(path, *m);
    EXPECT_EQ(load.state.status, LoadStatus::Loaded);
    EXPECT_TRUE(load.planned);
    EXPECT_FALSE(load.openedByPlan) << "a device file is opened by the read, after the map is reset";
    EXPECT_TRUE(m->IsLoaded());
    EXPECT_EQ(m->path, path);
    EXPECT_EQ(m->format, SourceFormat::DeviceFile);
    EXPECT_EQ(m->kind, MeasurementKind::Area) << "面积 is tried before 车载";
    EXPECT_TRUE(m->vehicleMap) << "the name holds 车载";
    EXPECT_EQ(m->Stamp().year, 2015);
    EXPECT_EQ(m->Stamp().second, 0);
    EXPECT_EQ(m->records.table.count, 1);
    EXPECT_EQ(m->AllPoints().size(), 1u);
    EXPECT_EQ(&m->AllPoints()[0], &m->records.table.points[0]) << "a device file's every point is its table";
    ASSERT_EQ(m->pointTimes.size(), 1u);
    EXPECT_EQ(FormatIso8601(*m->pointTimes[0], m->utcOffsetMinutes), "2015-04-09T20:25:01+08:00");
    EXPECT_EQ(m->leftOut.offEarth, 1);
    EXPECT_EQ(ResultsTextAsUtf8(m->records.results), "时间: 2015-04-09 20:25:00\r\n面积: 1.0平方米(0.00亩)\r\n");
}

// A path refused, or one of no device file that cannot be opened or read as
// the log it holds, touches nothing: the value as the last load left it. Only
// a log whose first bytes show its format is planned as a measurement, and
// its read then fails before the value is touched.
TEST(LoadMeasurementTest, ARefusedNameLeavesTheValueAsItWas) {
    auto m = std::make_unique<LoadedMeasurement>();
    const std::string sample = testing::SamplePath(testing::kAreaSampleName);
    ASSERT_EQ(LoadMeasurement(sample, *m).status, LoadStatus::Loaded);
    TemporaryFolder folder;
    // The device's own lines are no log of another receiver.
    const std::string deviceLines = "2015-04-09,20:25:01,30.0,114.0\r\n";
    struct {
        std::string path;
        LoadStatus status;
        int error;
    } const cases[] = {
        {folder.Write("面积测量2015年04月09日20时25分00秒.txt", deviceLines), LoadStatus::NoNmeaInName, 0},
        {folder.Write("面积测量2015年04月09日20时25分00秒.NMEA", deviceLines), LoadStatus::NoNmeaInName, 0},
        {folder.Write("测量2015年04月09日20时25分00秒.nmea", deviceLines), LoadStatus::NoKindWord, 0},
        {folder.Write("面积2015年04月09日20时25分00秒.nmea", deviceLines), LoadStatus::NoStampWord, 0},
        // The edit beside a measurement has the measurement's words, and is none.
        {folder.Write("面积测量2015年04月09日20时25分00秒.nmea.ostrel.json", "{\"ostrel_edit\": 1}"),
         LoadStatus::EditFile, 0},
        {folder.Write("walk.gpx.ostrel.json.broken", "<gpx version=\"1.1\"></gpx>"), LoadStatus::EditFile, 0},
        {folder.Write("empty.gpx", ""), LoadStatus::NoNmeaInName, 0},
        // Nothing to open, so nothing shows a measurement: no map reset.
        {"/no/such/folder/面积测量2015年04月09日20时25分00秒.txt", LoadStatus::CannotOpen, ENOENT},
        {"/no/such/folder/", LoadStatus::CannotOpen, ENOENT},
        {folder.path(), LoadStatus::CannotOpen, EISDIR},
        // A log its parser cannot read.
        {folder.Write("cut.gpx", "<gpx version=\"1.1\"><trk><trkseg><trkpt lat=\"1\" lon=\"2\">"),
         LoadStatus::MalformedLog, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Load load = PlanThenRead(c.path, *m);
        EXPECT_EQ(load.state.status, c.status);
        EXPECT_EQ(load.state.error, c.error);
        EXPECT_EQ(IsRefusedByName(load.state.status), c.error == 0 && c.status != LoadStatus::MalformedLog);
        EXPECT_EQ(load.planned, c.status == LoadStatus::MalformedLog);
        EXPECT_EQ(m->path, sample);
        EXPECT_TRUE(m->IsLoaded());
        EXPECT_EQ(m->records.table.count, 161);
        EXPECT_EQ(m->pointTimes.size(), 161u);
    }
}

// The hostile row that makes its file with `setUp`, under the device's name
// or under a log's.
const testing::HostileFile* HostileRow(testing::SetUp setUp, bool deviceName) {
    for (const testing::HostileFile& candidate : testing::HostileFiles()) {
        if (candidate.setUp == setUp && (candidate.name == nullptr) == deviceName) return &candidate;
    }
    return nullptr;
}

// Whatever the name stands for, the load ends at once with its reason and
// with no point and no time. Under a device file's name that is in the read,
// after the plan took the name (so that the road's map reset came first),
// and the value is begun; under a log's name it is the plan that fails, as
// nothing shows a measurement, and the value is untouched.
TEST(LoadMeasurementTest, WhatIsNoReadableFileEndsPromptlyWithItsReason) {
    struct {
        testing::SetUp setUp;
        bool deviceName;
        LoadStatus status;
        int error;
    } const cases[] = {
        {testing::SetUp::Vanishes, true, LoadStatus::CannotOpen, ENOENT},
        {testing::SetUp::Folder, true, LoadStatus::CannotOpen, EISDIR},
        {testing::SetUp::NamedPipe, true, LoadStatus::NotRegularFile, 0},
        {testing::SetUp::LinkToDevZero, true, LoadStatus::NotRegularFile, 0},
        {testing::SetUp::Socket, true, LoadStatus::NotRegularFile, 0},
        {testing::SetUp::Oversized, true, LoadStatus::TooLarge, 0},
        {testing::SetUp::Folder, false, LoadStatus::CannotOpen, EISDIR},
        {testing::SetUp::NamedPipe, false, LoadStatus::NotRegularFile, 0},
        {testing::SetUp::LinkToDevZero, false, LoadStatus::NotRegularFile, 0},
        {testing::SetUp::Oversized, false, LoadStatus::TooLarge, 0},
    };
    for (const auto& c : cases) {
        const testing::HostileFile* row = HostileRow(c.setUp, c.deviceName);
        ASSERT_NE(row, nullptr);
        SCOPED_TRACE(row->id);
        TemporaryFolder folder;
        const std::string path = testing::MakeHostileFile(*row, folder.path());
        if (c.setUp == testing::SetUp::Vanishes) unlink(path.c_str());
        auto m = std::make_unique<LoadedMeasurement>();
        const auto started = std::chrono::steady_clock::now();
        const Load load = PlanThenRead(path, *m);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
        EXPECT_EQ(load.state.status, c.status);
        EXPECT_EQ(load.state.error, c.error);
        EXPECT_EQ(load.planned, c.deviceName);
        EXPECT_FALSE(load.openedByPlan);
        EXPECT_EQ(m->state.status, c.deviceName ? c.status : LoadStatus::NothingLoaded);
        EXPECT_FALSE(m->IsLoaded());
        EXPECT_EQ(m->path, c.deviceName ? path : "");
        EXPECT_EQ(m->records.table.count, 0);
        EXPECT_TRUE(m->pointTimes.empty());
        EXPECT_EQ(ResultsTextAsUtf8(m->records.results), c.deviceName ? testing::kHostileStampLine : "");
    }
}

// A file that opens as a regular one and then fails to read: the kernel's
// own memory file gives EIO at its first byte.
TEST(LoadMeasurementTest, AFailedReadIsNoLoad) {
    TemporaryFolder folder;
    const std::string path = folder.path() + "/面积测量2015年04月09日20时25分00秒.nmea";
    ASSERT_EQ(symlink("/proc/self/mem", path.c_str()), 0);
    auto m = std::make_unique<LoadedMeasurement>();
    const LoadState state = LoadMeasurement(path, *m);
    EXPECT_EQ(state.status, LoadStatus::ReadFailed);
    EXPECT_EQ(state.error, EIO);
    EXPECT_EQ(DescribeLoadFailure(state), "cannot read: Input/output error");
}

// What the plan says of a path before anything is read: a device file's
// facts from its name alone, without opening it; another name's format from
// its first bytes, with the file left open for the read.
TEST(PlanMeasurementTest, TellsWhatThePathHoldsBeforeItIsRead) {
    TemporaryFolder folder;
    const std::string gpx = R"(<gpx version="1.1"><trk><trkseg><trkpt lat="30.1" lon="114.1"/>)"
                            R"(<trkpt lat="30.2" lon="114.2"/></trkseg></trk></gpx>)";
    struct {
        const char* why;
        std::string path;
        LoadStatus failure;  // NothingLoaded: a measurement
        SourceFormat format;
        MeasurementKind kind;
        bool vehicleMap;
        bool opened;
    } const cases[] = {
        {"a device file's name is enough, even with no file behind it",
         folder.path() + "/车载测量2015年04月10日08时00分05秒.nmea", LoadStatus::NothingLoaded,
         SourceFormat::DeviceFile, MeasurementKind::Vehicle, true, false},
        {"a device file's name with both kind words", folder.Write("面积车载测量2015年04月09日20时25分00秒.nmea", ""),
         LoadStatus::NothingLoaded, SourceFormat::DeviceFile, MeasurementKind::Area, true, false},
        {"a log by its first bytes", folder.Write("walk.txt", gpx), LoadStatus::NothingLoaded, SourceFormat::Gpx,
         MeasurementKind::Area, false, true},
        {"text under a name of no device file", folder.Write("notes.txt", "nothing\n"), LoadStatus::NoNmeaInName,
         SourceFormat::DeviceFile, MeasurementKind::Area, false, true},
        {"nothing to open", folder.path() + "/gone.gpx", LoadStatus::CannotOpen, SourceFormat::DeviceFile,
         MeasurementKind::Area, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const MeasurementPlan plan = PlanMeasurement(c.path);
        EXPECT_EQ(plan.failure.status, c.failure);
        EXPECT_EQ(plan.HoldsMeasurement(), c.failure == LoadStatus::NothingLoaded);
        EXPECT_EQ(plan.path, c.path);
        if (!plan.HoldsMeasurement()) continue;
        EXPECT_EQ(plan.format, c.format);
        EXPECT_EQ(plan.file.Descriptor() >= 0, c.opened);
        if (!plan.IsDeviceFile()) continue;
        EXPECT_EQ(plan.kind, c.kind);
        EXPECT_EQ(plan.vehicleMap, c.vehicleMap);
        EXPECT_EQ(plan.stamp.year, 2015);
    }
}

// A log is read from the file its plan opened: a path that names another
// file by the time of the read changes nothing.
TEST(PlanMeasurementTest, ALogIsReadFromTheFileThePlanOpened) {
    TemporaryFolder folder;
    const std::string path = folder.Write("walk.gpx", R"(<gpx version="1.1"><trk><trkseg>)"
                                                      R"(<trkpt lat="30.1" lon="114.1"/><trkpt lat="30.2" lon="114.2"/>)"
                                                      R"(</trkseg></trk></gpx>)");
    MeasurementPlan plan = PlanMeasurement(path);
    ASSERT_TRUE(plan.HoldsMeasurement());
    ASSERT_EQ(unlink(path.c_str()), 0);
    folder.Write("walk.gpx", R"(<gpx version="1.1"><trk><trkseg><trkpt lat="1" lon="2"/></trkseg></trk></gpx>)");
    auto m = std::make_unique<LoadedMeasurement>();
    ASSERT_EQ(ReadMeasurement(plan, *m).status, LoadStatus::Loaded);
    ASSERT_EQ(m->AllPoints().size(), 2u);
    EXPECT_EQ(m->AllPoints()[0].latitude, 30.1);
}

// The hash, where asked, is that of exactly the bytes the measurement was read
// from, in every format: what sha256sum gives for the file.
TEST(LoadMeasurementTest, TheHashIsThatOfTheBytesRead) {
    TemporaryFolder folder;
    const std::string paths[] = {
        testing::SamplePath(testing::kAreaSampleName),
        folder.Write("walk.log", "$GPGGA,080000.00,3030.0000,N,11418.0000,E,1,08,1.0,20.0,M,0.0,M,,\r\n"
                                 "$GPGGA,080001.00,3030.0010,N,11418.0020,E,1,08,1.0,20.0,M,0.0,M,,\r\n"),
        folder.Write("walk.gpx", R"(<gpx version="1.1"><trk><trkseg><trkpt lat="30.1" lon="114.1"/>)"
                                 R"(<trkpt lat="30.2" lon="114.2"/></trkseg></trk></gpx>)"),
        // A gx:Track without times, which GDAL is given padded: the hash is the file's.
        folder.Write("walk.kml", R"(<kml xmlns="http://www.opengis.net/kml/2.2" xmlns:gx="http://www.google.com/kml/ext/2.2">)"
                                 R"(<Placemark><gx:Track><gx:coord>114.1 30.1 0</gx:coord><gx:coord>114.2 30.2 0</gx:coord>)"
                                 R"(</gx:Track></Placemark></kml>)"),
        folder.Write("walk.json", R"({"type": "LineString", "coordinates": [[114.1, 30.1], [114.2, 30.2]]})"),
    };
    auto m = std::make_unique<LoadedMeasurement>();
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const testing::ProcessResult sum = testing::RunProcess({"/usr/bin/sha256sum", path});
        ASSERT_EQ(sum.exitCode, 0) << sum.err;
        ReadOptions options;
        options.sha256 = true;
        ASSERT_EQ(LoadMeasurement(path, *m, options).status, LoadStatus::Loaded);
        EXPECT_EQ(m->sha256, sum.out.substr(0, 64));
        ASSERT_EQ(LoadMeasurement(path, *m).status, LoadStatus::Loaded);
        EXPECT_EQ(m->sha256, "") << "no hash unless asked for";
    }
}

}  // namespace
}  // namespace ostrel
