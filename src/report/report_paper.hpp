// The paper sizes a report is laid out for.
#pragma once

#include <optional>
#include <string_view>

namespace ostrel {

enum class ReportPaper { A4, A3, Letter };

// Width and height of a portrait sheet in PostScript points (1/72 inch).
struct PaperSize {
    double width = 0.0;
    double height = 0.0;
};

PaperSize PaperSizeInPoints(ReportPaper paper);

// The paper of a sheet `width` by `height` points, either way up, within
// 3 points (a millimetre); none for a sheet of another size.
std::optional<ReportPaper> ReportPaperOfSize(double width, double height);

// "A4", "A3", "Letter".
const char* ReportPaperName(ReportPaper paper);

// The paper named (ASCII letters in any case), or none.
std::optional<ReportPaper> ParseReportPaper(std::string_view name);

}  // namespace ostrel
