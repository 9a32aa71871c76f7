#include "log_results.hpp"

#include <cstdlib>
#include <string>

#include "area_units.hpp"
#include "figure_table.hpp"
#include "fixed_text.hpp"
#include "text_encoding.hpp"

namespace ostrel {
namespace {

// The drawing's largest offset, to the centimetre as the device writes its
// lengths: it tells how the drawing was made, and is no figure of the
// measurement.
std::string OffsetText(double metres) { return FormatFixed(metres, 2); }

std::string TwoDigits(int value) {
    return std::string(1, static_cast<char>('0' + value / 10 % 10)) + static_cast<char>('0' + value % 10);
}

// The stamp with its zone as ISO 8601 writes it, "2024-03-01 08:00:05+08:00",
// short enough for one line of the results area.
std::string StampLine(const LogResultsFacts& facts) {
    switch (facts.clock) {
        case LogClock::None: return "时间: 记录中无时间";
        case LogClock::TimeOfDayOnly: return "时间: 记录中无日期";
        case LogClock::Dated: break;
    }
    const std::optional<std::string> readable = FormatReadable(facts.stamp);
    const int offset = std::abs(facts.utcOffsetMinutes);
    return "时间: " + readable.value_or("?") + (facts.utcOffsetMinutes < 0 ? "-" : "+") + TwoDigits(offset / 60) +
           ":" + TwoDigits(offset % 60);
}

// "校验和错误 3, 无定位 5": the counts that are not zero; empty when nothing
// was left out.
std::string LeftOutList(const LeftOut& leftOut) {
    struct Count {
        int count;
        const char* what;
    } const counts[] = {
        {leftOut.badChecksums, "校验和错误"},
        {leftOut.noFix, "无定位"},
        {leftOut.unreadable, "无法读取"},
        {leftOut.offEarth, "不在地球上"},
        {leftOut.beyondTable, "超出点表"},
    };
    std::string list;
    for (const Count& c : counts) {
        if (c.count <= 0) continue;
        if (!list.empty()) list += ", ";
        list += std::string(c.what) + " " + std::to_string(c.count);
    }
    return list;
}

}  // namespace

void WriteLogResults(const LogResultsFacts& facts, ResultsText& results) {
    const std::string format = SourceFormatTitle(facts.format);
    const std::string leftOut = LeftOutList(facts.leftOut);
    std::string text = StampLine(facts) + "\r\n";
    if (facts.points == 0) {
        text += format + " 文件中没有" + (leftOut.empty() ? "" : "可用的") + "定位点\r\n";
    } else {
        text += "Ostrel由" + std::to_string(facts.points) + "个" + format + "点算得:\r\n";
        // As the device words an area (面积, 曲线) and a distance (曲线,
        // 直线); an area's straight distance is its small gap, not worth a
        // line of the six the results area shows.
        if (facts.kind == MeasurementKind::Area) {
            text += "面积: " + ShownFigure(Figure::AreaM2, facts.area) + "平方米(" +
                    ShownFigure(Figure::AreaMu, SquareMetresToMu(facts.area)) + "亩)\r\n";
            text += "周长: " + ShownFigure(Figure::Perimeter, facts.perimeter) + "m\r\n";
        }
        text += "曲线: " + ShownFigure(Figure::TrackLength, facts.trackLength) + "m\r\n";
        if (facts.kind != MeasurementKind::Area) {
            text += "直线: " + ShownFigure(Figure::Straight, facts.straightDistance) + "m\r\n";
        }
        if (facts.gaps > 0) {
            text += "缺口: " + std::to_string(facts.gaps) +
                    (facts.kind == MeasurementKind::Area ? "处(直线闭合), 最长" : "处(未计入), 最长") +
                    ShownFigure(Figure::TrackLength, facts.longestGap) + "m\r\n";
        }
    }
    // What the map and the plot show first: it explains the drawing.
    if (facts.drawnPoints < facts.points) {
        text += "图示" + std::to_string(facts.drawnPoints) + "/" + std::to_string(facts.points) + "点, 最大偏移" +
                OffsetText(facts.largestOffset) + "m\r\n";
    }
    if (!leftOut.empty()) text += "略去: " + leftOut + "\r\n";
    results.bytes[0] = '\0';
    AppendToResults(results, Utf8ToGbk(text).c_str());
}

}  // namespace ostrel
