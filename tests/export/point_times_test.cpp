/*
 * Checks how LocalDateTime values are validated and printed, and how ReadPointTimes matches times
 * to the points of a measurement table. The tests of file contents write a small file into a
 * folder of their own, read it with ReadMeasurementAtPath, and hand the same path and the
 * resulting table to ReadPointTimes. That order matters, because the second reader must arrive at
 * one entry per table row by passing over the same lines as the first. A row whose date is
 * impossible still has an entry, but an empty one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "measurement_file.hpp"
#include "point_times.hpp"

namespace ostrel {
namespace {

TEST(PointTimes, CalendarAndClock) {
    struct {
        LocalDateTime time;
        bool valid;
    } const cases[] = {
        {{2015, 4, 9, 20, 25, 1}, true},
        {{2016, 2, 29, 0, 0, 0}, true},    // leap year
        {{2000, 2, 29, 23, 59, 59}, true},  // divisible by 400
        {{1900, 2, 29, 12, 0, 0}, false},  // divisible by 100 only
        {{2015, 2, 29, 12, 0, 0}, false},
        {{2015, 4, 31, 12, 0, 0}, false},
        {{2015, 13, 1, 12, 0, 0}, false},
        {{2015, 4, 9, 24, 0, 0}, false},
        {{2015, 4, 9, 12, 60, 0}, false},
        {{2015, 4, 9, 12, 0, 60}, false},
        {{0, 0, 0, 0, 0, 0}, false},  // the stamp of a name that did not match its pattern
    };
    for (const auto& c : cases) {
        const LocalDateTime& t = c.time;
        EXPECT_EQ(IsValidDateTime(t), c.valid) << t.year << "-" << t.month << "-" << t.day << " " << t.hour;
        // The formatter must refuse exactly what the validity check refuses, so a bad date cannot
        // end up as text.
        EXPECT_EQ(FormatIso8601(t).has_value(), c.valid);
    }
    EXPECT_EQ(FormatIso8601({2015, 4, 9, 20, 25, 1}), "2015-04-09T20:25:01+08:00");
    EXPECT_EQ(FormatReadable({2015, 4, 9, 8, 5, 0}), "2015-04-09 08:05:00");
}

class PointTimesFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's name over the X's, so the pattern must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/ostrel-times-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string Write(const std::string& bytes) {
        const std::string path = folder_ + "/面积测量2015年04月09日20时25分00秒.nmea";
        // The stream is a temporary and closes at the end of this statement, so the bytes are in
        // the file before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string folder_;
};

TEST_F(PointTimesFile, EachKeptPointGetsItsOwnLinesTimeSkippingWhatTheCoreSkips) {
    const std::string longText(300, 'a');  // read in two pieces, both text
    const std::string path = Write(
        "2015-04-09,20:25:01,30.0,114.0\r\n"
        "2015-04-09,20:25:02,abc,114.0\r\n"      // unreadable numbers: skipped
        "2015-04-09,20:25:03,95.0,114.0\r\n"     // not on Earth: skipped
        "2015-04-09,20:25:04,nan,114.0\r\n"      // not finite: skipped
        "\xC3\xE6\xBB\xFD: 1\r\n" + longText + "\r\n"
        "2015-02-30,20:25:05,30.1,114.1\r\n"     // kept, but no such day
        "2015-04-09,20:25:06,30.0,114.0\r\n"     // the same place as the first point
        "2015-04-10,00:00:07,30.2,114.2\n");
    auto m = std::make_unique<Measurement>();
    ASSERT_EQ(ReadMeasurementAtPath(path, *m).status, MeasurementFileStatus::Read);
    // Of the seven dated lines three are dropped and four stay. Entry 1 is the one dated 30
    // February.
    ASSERT_EQ(m->table.count, 4);
    std::vector<std::optional<LocalDateTime>> times;
    ASSERT_TRUE(ReadPointTimes(path, m->table, times));
    ASSERT_EQ(times.size(), 4u);
    EXPECT_EQ(FormatIso8601(*times[0]), "2015-04-09T20:25:01+08:00");
    EXPECT_FALSE(times[1].has_value());
    EXPECT_EQ(FormatIso8601(*times[2]), "2015-04-09T20:25:06+08:00");
    EXPECT_EQ(FormatIso8601(*times[3]), "2015-04-10T00:00:07+08:00");
}

TEST_F(PointTimesFile, StopsAtTheTablesCapacityLikeTheCore) {
    std::string bytes;
    char line[64];
    for (int i = 0; i < kTrackCapacity + 5; ++i) {
        std::snprintf(line, sizeof line, "2015-04-09,%02d:%02d:%02d,30.%07d,114.0\r\n", i / 3600 % 24,
                      i / 60 % 60, i % 60, i);
        bytes += line;
    }
    const std::string path = Write(bytes);
    auto m = std::make_unique<Measurement>();
    ASSERT_EQ(ReadMeasurementAtPath(path, *m).status, MeasurementFileStatus::Read);
    std::vector<std::optional<LocalDateTime>> times;
    ASSERT_TRUE(ReadPointTimes(path, m->table, times));
    ASSERT_EQ(times.size(), static_cast<size_t>(kTrackCapacity));
    // The last row kept is i = 3599, which the loop writes as 59 minutes (3599 / 60 % 60) and 59
    // seconds. That fits a capacity of 3600; the five lines beyond it get no time.
    EXPECT_EQ(FormatIso8601(*times.back()), "2015-04-09T00:59:59+08:00");
}

TEST_F(PointTimesFile, AFileThatCannotBeOpenedGivesNoTimes) {
    auto m = std::make_unique<Measurement>();
    // One entry is put in beforehand, to show that a failed read clears the list.
    std::vector<std::optional<LocalDateTime>> times{LocalDateTime{}};
    EXPECT_FALSE(ReadPointTimes(folder_ + "/gone.nmea", m->table, times));
    EXPECT_TRUE(times.empty());
}

}  // namespace
}  // namespace ostrel
