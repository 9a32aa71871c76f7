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
#include "sample_files.hpp"
#include "text_encoding.hpp"

namespace ostrel {
namespace {

using testing::TemporaryFolder;

// Loads with a BeforeRead that notes what the value held when it was called.
struct Load {
    LoadState state;
    int beforeReadCalls = 0;
    std::string resultsAtBeforeRead;
};

Load LoadCounting(const std::string& path, LoadedMeasurement& measurement) {
    Load load;
    load.state = LoadMeasurement(path, measurement, [&](const LoadedMeasurement& begun) {
        ++load.beforeReadCalls;
        load.resultsAtBeforeRead = ResultsTextAsUtf8(begun.records.results);
    });
    return load;
}

TEST(LoadMeasurementTest, ADeviceFileGivesEverythingItsNameAndLinesHold) {
    TemporaryFolder folder;
    const std::string path = folder.Write("面积车载测量2015年04月09日20时25分00秒.nmea",
                                          Utf8ToGbk("2015-04-09,20:25:01,30.0,114.0\r\n"
                                                    "2015-04-09,20:25:02,30.0,6500\r\n"
                                                    "面积: 1.0平方米(0.00亩)\r\n"));
    auto m = std::make_unique<LoadedMeasurement>();
    const Load load = LoadCounting(path, *m);
    EXPECT_EQ(load.state.status, LoadStatus::Loaded);
    EXPECT_EQ(load.beforeReadCalls, 1);
    EXPECT_EQ(load.resultsAtBeforeRead, "时间: 2015-04-09 20:25:00\r\n") << "the records are started first";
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
// the log it holds, touches nothing: no call, the value as the last load
// left it.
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
        const Load load = LoadCounting(c.path, *m);
        EXPECT_EQ(load.state.status, c.status);
        EXPECT_EQ(load.state.error, c.error);
        EXPECT_EQ(IsRefusedByName(load.state.status), c.error == 0 && c.status != LoadStatus::MalformedLog);
        EXPECT_EQ(load.beforeReadCalls, 0);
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
// with no point and no time. Under a device file's name that is after the
// value was begun (so that the road's map reset came first); under a log's
// name before anything is begun, as nothing shows a measurement.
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
        const Load load = LoadCounting(path, *m);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
        EXPECT_EQ(load.state.status, c.status);
        EXPECT_EQ(load.state.error, c.error);
        EXPECT_EQ(load.beforeReadCalls, c.deviceName ? 1 : 0);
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

}  // namespace
}  // namespace ostrel
