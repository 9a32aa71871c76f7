// The results text of a log from another receiver: Ostrel's own figures in
// the layout the device writes its results in, under a line that says who
// computed them from what, so that they are never taken for a device's.
//
//   时间: 2024-03-01 08:00:05+08:00
//   Ostrel由1234个GPX点算得:
//   面积: 6001.45平方米(9.0022亩)     an area
//   周长: 320.13m                     an area
//   曲线: 320.13m                     length along the track
//   直线: 90.52m                      a distance: first point to last
//   缺口: 2处(直线闭合), 最长52.10m   gaps between segments, not walked (an
//                                    area's outline closes them; a
//                                    distance's 缺口: 2处(未计入))
//   图示3600/86400点, 最大偏移0.84m    when the map and plot show fewer points
//   略去: 校验和错误 3, 无定位 5       what was left out, when anything was
//
// The results area shows six lines of about 32 columns, so the lines are
// short and the figures come first (the area's line fits up to 99,999.99 m²;
// a larger field's wraps). A log without a usable point says so in place of
// the figures. The figures have the figure table's decimals
// (figure_table.hpp), the same digits as the summary, the exports and the
// report, written with a decimal point whatever the locale. Every text fits
// the results text whole (checked by the tests for the largest figures a
// 64 MiB file can give).
#pragma once

#include <cstddef>
#include <optional>

#include "clock_time.hpp"
#include "loaded_measurement.hpp"
#include "source_format.hpp"

namespace ostrel {

// When the log's points were taken, as far as the log says.
enum class LogClock {
    Dated,            // `stamp` holds the first dated fix's time
    TimeOfDayOnly,    // the fixes have times of day, none a date
    None,             // no fix has a time
};

struct LogResultsFacts {
    SourceFormat format = SourceFormat::Nmea0183;
    MeasurementKind kind = MeasurementKind::Distance;
    LogClock clock = LogClock::None;
    LocalDateTime stamp;           // local time, for Dated
    int utcOffsetMinutes = 0;      // of the stamp's clock
    std::size_t points = 0;        // every point the figures were computed from
    std::size_t drawnPoints = 0;   // the points in the table, for the map and the plot
    double largestOffset = 0.0;    // metres, of a point left out of the drawing
    double area = 0.0;             // m², area kinds
    double perimeter = 0.0;        // m, area kinds
    double trackLength = 0.0;      // m
    double straightDistance = 0.0; // m
    std::size_t gaps = 0;          // between the track's segments
    double longestGap = 0.0;       // m
    LeftOut leftOut;
};

// Replaces the results text with the lines above, in GBK.
void WriteLogResults(const LogResultsFacts& facts, ResultsText& results);

}  // namespace ostrel
