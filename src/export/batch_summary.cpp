#include "batch_summary.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "area_units.hpp"
#include "file_name.hpp"
#include "json_text.hpp"
#include "load_measurement.hpp"
#include "output_text.hpp"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// Walks a folder without recursion, so that a deep tree cannot exhaust the stack.
void CollectFolder(const fs::path& root, std::vector<SummaryEntry>& entries) {
    std::vector<fs::path> pending{root};
    while (!pending.empty()) {
        const fs::path folder = std::move(pending.back());
        pending.pop_back();
        std::error_code error;
        fs::directory_iterator it(folder, error);
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            const fs::directory_entry& entry = *it;
            std::error_code ignored;  // a broken link is neither: it is listed as a file and fails to open
            if (entry.is_directory(ignored)) {
                if (entry.is_symlink(ignored)) {
                    entries.push_back({entry.path().string(), "a link to a folder (not followed)"});
                } else {
                    pending.push_back(entry.path());
                }
            } else {
                entries.push_back({entry.path().string(), ""});
            }
        }
        if (error) entries.push_back({folder.string(), "cannot list the folder: " + error.message()});
    }
}

// Text of the figures, "" where a figure is absent.
std::string Shortest(std::optional<double> value) { return value ? FormatShortest(*value) : std::string(); }
std::string Fixed(std::optional<double> value, int decimals) {
    return value ? FormatFixed(*value, decimals) : std::string();
}
std::optional<double> Times(std::optional<double> value, double factor) {
    return value ? std::optional<double>(*value * factor) : std::nullopt;
}

// The columns of a row, in order, as text; absent figures are empty.
struct Column {
    const char* name;
    std::string value;
    bool isNumber;  // written bare in JSON
};

std::vector<Column> Columns(const SummaryRow& row) {
    const bool read = row.skipReason.empty();
    const MeasurementFigures& f = row.figures;
    const DeviceResults& d = f.device;
    const auto ifRead = [&](std::string text) { return read ? text : std::string(); };
    const std::optional<std::string> stamp = FormatIso8601(row.stamp, row.utcOffsetMinutes);
    const std::optional<bool>& crossing = f.selfIntersecting;
    const auto area = [&](double (*to)(double)) {
        return f.area ? std::optional<double>(to(*f.area)) : std::nullopt;
    };
    return {
        {"file", row.path, false},
        {"status", read ? "read" : "skipped", false},
        {"reason", row.skipReason, false},
        {"kind", ifRead(MeasurementKindName(row.kind)), false},
        {"stamp", read && stamp ? *stamp : "", false},
        {"points", ifRead(std::to_string(row.pointCount)), true},
        {"device_area_m2", Shortest(d.areaSquareMetres), true},
        {"device_area_mu", Shortest(d.areaMu), true},
        {"device_length_m", Shortest(d.trackLength), true},
        {"device_straight_m", Shortest(d.straightDistance), true},
        {"area_m2", Fixed(f.area, 2), true},
        {"area_mu", Fixed(area(SquareMetresToMu), 4), true},
        {"area_ha", Fixed(area(SquareMetresToHectares), 4), true},
        {"area_acre", Fixed(area(SquareMetresToAcres), 4), true},
        {"perimeter_m", Fixed(f.perimeter, 2), true},
        {"track_length_m", ifRead(FormatFixed(f.trackLength, 2)), true},
        {"area_difference_percent", Fixed(Times(f.areaDifference, 100.0), 3), true},
        {"self_intersecting", crossing ? (*crossing ? "true" : "false") : "", true},
    };
}

}  // namespace

std::vector<SummaryEntry> CollectSummaryEntries(const std::vector<std::string>& operands,
                                                std::vector<std::string>* missing) {
    std::vector<SummaryEntry> entries;
    for (const std::string& operand : operands) {
        std::error_code error;
        if (fs::is_directory(fs::status(operand, error))) {
            CollectFolder(operand, entries);
        } else if (fs::exists(fs::symlink_status(operand, error))) {
            entries.push_back({operand, ""});
        } else {
            entries.push_back({operand, DescribeLoadFailure(LoadState{LoadStatus::CannotOpen, ENOENT, {}})});
            if (missing != nullptr) missing->push_back(operand);
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const SummaryEntry& a, const SummaryEntry& b) { return a.path < b.path; });
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const SummaryEntry& a, const SummaryEntry& b) { return a.path == b.path; }),
                  entries.end());
    return entries;
}

SummaryRow SkippedRow(const SummaryEntry& entry) {
    SummaryRow row;
    row.path = entry.path;
    row.skipReason = entry.problem;
    return row;
}

SummaryRow SummarizeFile(const std::string& path, LoadedMeasurement& scratch) {
    SummaryRow row;
    row.path = path;
    const LoadState state = LoadMeasurement(path, scratch);
    if (state.status != LoadStatus::Loaded) {
        row.skipReason = DescribeLoadFailure(state);
        return row;
    }
    row.kind = scratch.kind;
    row.stamp = scratch.Stamp();
    row.utcOffsetMinutes = scratch.utcOffsetMinutes;
    row.pointCount = static_cast<int>(scratch.AllPoints().size());
    row.figures = ComputeMeasurementFigures(scratch);
    row.figures.outline = {};
    return row;
}

std::optional<SummaryFormat> SummaryFormatNamed(std::string_view name) {
    static constexpr std::pair<std::string_view, SummaryFormat> kNames[] = {
        {"csv", SummaryFormat::Csv},
        {"json", SummaryFormat::Json},
    };
    return ValueNamed(kNames, name);
}

SummaryWriter::SummaryWriter(SummaryFormat format) : format_(format) {
    if (format_ == SummaryFormat::Json) {
        text_ = "{\"files\":[";
        return;
    }
    text_ = "\xEF\xBB\xBF";  // UTF-8, for spreadsheet programs on a Chinese desktop
    SummaryRow empty;
    bool first = true;
    for (const Column& column : Columns(empty)) {
        if (!first) text_ += ',';
        first = false;
        text_ += column.name;
    }
    text_ += "\r\n";
}

void SummaryWriter::Add(const SummaryRow& row) {
    const bool read = row.skipReason.empty();
    if (format_ == SummaryFormat::Csv) {
        bool first = true;
        for (const Column& column : Columns(row)) {
            if (!first) text_ += ',';
            first = false;
            AppendCsvField(text_, column.value);
        }
        text_ += "\r\n";
    } else {
        // A skipped file has its path and reason only; a file read has no reason.
        text_ += read_ + skipped_ == 0 ? "\n{" : ",\n{";
        bool first = true;
        for (const Column& column : Columns(row)) {
            const bool identifies = std::strcmp(column.name, "file") == 0 || std::strcmp(column.name, "status") == 0;
            const bool isReason = std::strcmp(column.name, "reason") == 0;
            if (read ? isReason : !(identifies || isReason)) continue;
            if (!first) text_ += ',';
            first = false;
            AppendJsonString(text_, column.name, JsonTextMode::Data);
            text_ += ':';
            if (column.value.empty() && !identifies) {
                text_ += "null";
            } else if (column.isNumber) {
                text_ += column.value;
            } else {
                AppendJsonString(text_, column.value, JsonTextMode::Data);
            }
        }
        text_ += '}';
    }
    ++(read ? read_ : skipped_);
}

std::string SummaryWriter::Finish() {
    if (format_ == SummaryFormat::Json) {
        text_ += "\n],\"read\":" + std::to_string(read_) + ",\"skipped\":" + std::to_string(skipped_) + "}\n";
    }
    return std::move(text_);
}

}  // namespace ostrel
