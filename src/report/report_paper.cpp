#include "report_paper.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace ostrel {
namespace {

constexpr double kPointsPerMillimetre = 72.0 / 25.4;

// Whatever the locale: paper names are ASCII.
std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

}  // namespace

PaperSize PaperSizeInPoints(ReportPaper paper) {
    switch (paper) {
        case ReportPaper::A4: return {210.0 * kPointsPerMillimetre, 297.0 * kPointsPerMillimetre};
        case ReportPaper::A3: return {297.0 * kPointsPerMillimetre, 420.0 * kPointsPerMillimetre};
        case ReportPaper::Letter: return {612.0, 792.0};  // 8.5 x 11 inches
    }
    return {};
}

std::optional<ReportPaper> ReportPaperOfSize(double width, double height) {
    constexpr double kTolerance = 3.0;
    const double shorter = std::min(width, height), longer = std::max(width, height);
    for (const ReportPaper paper : {ReportPaper::A4, ReportPaper::A3, ReportPaper::Letter}) {
        const PaperSize size = PaperSizeInPoints(paper);
        if (std::fabs(size.width - shorter) <= kTolerance && std::fabs(size.height - longer) <= kTolerance) {
            return paper;
        }
    }
    return std::nullopt;
}

const char* ReportPaperName(ReportPaper paper) {
    switch (paper) {
        case ReportPaper::A4: return "A4";
        case ReportPaper::A3: return "A3";
        case ReportPaper::Letter: return "Letter";
    }
    return "";
}

std::optional<ReportPaper> ParseReportPaper(std::string_view name) {
    const std::string lower = AsciiLower(name);
    for (const ReportPaper paper : {ReportPaper::A4, ReportPaper::A3, ReportPaper::Letter}) {
        if (lower == AsciiLower(ReportPaperName(paper))) return paper;
    }
    return std::nullopt;
}

}  // namespace ostrel
