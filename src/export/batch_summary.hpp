// A summary of many measurement files: one row per file, with the device's
// figures beside our own, for checking a season's fields at a glance.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loaded_measurement.hpp"
#include "measurement_figures.hpp"

namespace ostrel {

// A file to summarise, or a path that could not be listed and why.
struct SummaryEntry {
    std::string path;
    std::string problem;  // empty for a file to read
};

// The files named by `operands`: a file stands for itself, a folder for every
// file below it, at any depth. Links to folders are not followed (they could
// make a loop) and come back with a problem, as do operands that do not
// exist and folders that cannot be listed. Sorted by path, each path once, so
// that the same folder always gives the same summary. Operands that do not
// exist are also added to `missing`, when given.
std::vector<SummaryEntry> CollectSummaryEntries(const std::vector<std::string>& operands,
                                                std::vector<std::string>* missing = nullptr);

// One row: a measurement read through the core, or a file skipped.
struct SummaryRow {
    std::string path;
    std::string skipReason;  // empty for a measurement read
    MeasurementKind kind = MeasurementKind::Area;
    MeasurementStamp stamp;
    int utcOffsetMinutes = kBeijingUtcOffsetMinutes;  // of the stamp's clock
    int pointCount = 0;  // every point of the measurement
    MeasurementFigures figures;  // without its outline, which no row shows
};

// Loads one file the way an import does, into `scratch`. A file that is not
// loaded is skipped with the reason DescribeLoadFailure gives.
SummaryRow SummarizeFile(const std::string& path, LoadedMeasurement& scratch);

// A row for an entry that has a problem.
SummaryRow SkippedRow(const SummaryEntry& entry);

enum class SummaryFormat { Csv, Json };

// "csv" or "json" (any case); none for another name.
std::optional<SummaryFormat> SummaryFormatNamed(std::string_view name);

// Builds the summary text row by row, so that no row outlives its line.
class SummaryWriter {
public:
    explicit SummaryWriter(SummaryFormat format);
    void Add(const SummaryRow& row);
    // The whole text; the writer is spent.
    std::string Finish();

private:
    SummaryFormat format_;
    std::string text_;
    int read_ = 0;
    int skipped_ = 0;
};

}  // namespace ostrel
