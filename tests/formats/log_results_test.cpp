// WriteLogResults: Ostrel's own figures of a log in the device's layout,
// under a line that names who computed them from what.
#include "log_results.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace ostrel {
namespace {

std::string Written(const LogResultsFacts& facts) {
    ResultsText results;
    std::memset(results.bytes, 'x', sizeof results.bytes - 1);  // what an earlier load left
    WriteLogResults(facts, results);
    return ResultsTextAsUtf8(results);
}

LogResultsFacts AreaFacts() {
    LogResultsFacts facts;
    facts.format = SourceFormat::Gpx;
    facts.kind = MeasurementKind::Area;
    facts.clock = LogClock::Dated;
    facts.stamp = LocalDateTime{2024, 3, 1, 8, 0, 5};
    facts.utcOffsetMinutes = 8 * 60;
    facts.points = 1234;
    facts.drawnPoints = 1234;
    facts.area = 6001.454;
    facts.perimeter = 320.1262;
    facts.trackLength = 319.0;
    facts.straightDistance = 0.5249;
    return facts;
}

TEST(WriteLogResults, GivesTheFiguresInTheDevicesLayoutUnderWhoComputedThem) {
    struct {
        const char* why;
        LogResultsFacts facts;
        const char* text;
    } cases[] = {
        {"an area: area, perimeter, length", AreaFacts(),
         "时间: 2024-03-01 08:00:05+08:00\r\n"
         "Ostrel由1234个GPX点算得:\r\n"
         "面积: 6001.45平方米(9.0022亩)\r\n"
         "周长: 320.13m\r\n"  // two decimals, as the device writes them, rounded
         "曲线: 319.00m\r\n"},
        {"a distance: length and straight distance, no area", [] {
             LogResultsFacts f = AreaFacts();
             f.kind = MeasurementKind::Distance;
             f.format = SourceFormat::Nmea0183;
             f.utcOffsetMinutes = -(3 * 60 + 30);
             return f;
         }(),
         "时间: 2024-03-01 08:00:05-03:30\r\n"
         "Ostrel由1234个NMEA 0183点算得:\r\n"
         "曲线: 319.00m\r\n"
         "直线: 0.52m\r\n"},
        {"left out and simplified; times without dates", [] {
             LogResultsFacts f = AreaFacts();
             f.kind = MeasurementKind::Distance;
             f.clock = LogClock::TimeOfDayOnly;
             f.format = SourceFormat::Nmea0183;
             f.points = 86400;
             f.drawnPoints = 3600;
             f.largestOffset = 0.8449;
             f.leftOut.badChecksums = 3;
             f.leftOut.noFix = 5;
             f.leftOut.unreadable = 2;
             return f;
         }(),
         "时间: 记录中无日期\r\n"
         "Ostrel由86400个NMEA 0183点算得:\r\n"
         "曲线: 319.00m\r\n"
         "直线: 0.52m\r\n"
         "图示3600/86400点, 最大偏移0.84m\r\n"
         "略去: 校验和错误 3, 无定位 5, 无法读取 2\r\n"},
        {"no point at all, nothing left out", [] {
             LogResultsFacts f;
             f.format = SourceFormat::Kml;
             return f;
         }(),
         "时间: 记录中无时间\r\n"
         "KML 文件中没有定位点\r\n"},
        {"no usable point: what was left out says why", [] {
             LogResultsFacts f;
             f.format = SourceFormat::Nmea0183;
             f.leftOut.noFix = 12;
             return f;
         }(),
         "时间: 记录中无时间\r\n"
         "NMEA 0183 文件中没有可用的定位点\r\n"
         "略去: 无定位 12\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Written(c.facts), c.text);
    }
}

// The largest figures a 64 MiB log can give, every count at its largest:
// the whole text still fits, its last line whole, for either kind.
TEST(WriteLogResults, TheLongestTextFitsWhole) {
    LogResultsFacts f;
    f.format = SourceFormat::Nmea0183;  // the longest name
    f.clock = LogClock::Dated;
    f.stamp = LocalDateTime{9999, 12, 31, 23, 59, 59};
    f.utcOffsetMinutes = -(14 * 60);
    f.points = 99999999;      // beyond what 64 MiB of sentences can hold
    f.drawnPoints = 3600;
    f.area = 5.1e14;           // the Earth's whole surface
    f.perimeter = 1e15;        // longer than any track in 64 MiB
    f.trackLength = 1e15;
    f.straightDistance = 2.0004e7;
    f.largestOffset = 2.0004e7;
    f.leftOut = LeftOut{INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX};
    struct {
        MeasurementKind kind;
        const char* line;  // the kind's longest
    } const cases[] = {
        {MeasurementKind::Area, "面积: 510000000000000.00平方米(765000000000.0000亩)\r\n"},
        {MeasurementKind::Distance, "直线: 20004000.00m\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(MeasurementKindName(c.kind));
        f.kind = c.kind;
        ResultsText results;
        WriteLogResults(f, results);
        EXPECT_LT(std::strlen(results.bytes), static_cast<std::size_t>(kResultsTextSize - 1)) << "cut at the limit";
        const std::string text = ResultsTextAsUtf8(results);
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
        EXPECT_NE(text.find("图示3600/99999999点, 最大偏移20004000.00m\r\n"), std::string::npos) << text;
        EXPECT_NE(text.find("超出点表 2147483647\r\n"), std::string::npos) << "the last line, whole";
    }
}

}  // namespace
}  // namespace ostrel
