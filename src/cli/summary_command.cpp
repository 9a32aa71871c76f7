// ostrel-cli summary: one row per measurement file under the given paths,
// with the device's figures beside our own geodesic ones.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "batch_summary.hpp"
#include "cli_support.hpp"
#include "file_name.hpp"
#include "output_file.hpp"

namespace ostrel::cli {
namespace {

// Below this many files a summary takes no time worth reporting.
constexpr size_t kProgressFromFiles = 100;
constexpr size_t kProgressEveryFiles = 100;
constexpr std::chrono::seconds kProgressEvery{1};

struct SummaryArguments : OutputOptions {
    std::vector<std::string> paths;
};

bool ParseArguments(int argc, char** argv, SummaryArguments& arguments) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (TakeOutputOption(argc, argv, i, arguments)) {
            continue;
        } else if (argument == "--") {
            arguments.paths.insert(arguments.paths.end(), argv + i + 1, argv + argc);
            break;
        } else if (argument.size() > 1 && argument[0] == '-') {
            return false;
        } else {
            arguments.paths.push_back(argument);
        }
    }
    return !arguments.paths.empty();
}

std::optional<SummaryFormat> FormatOf(const SummaryArguments& arguments) {
    if (!arguments.formatName.empty()) return SummaryFormatNamed(arguments.formatName);
    // An output's odd extension, or none, is no reason to refuse it.
    return SummaryFormatNamed(ExtensionOf(arguments.output)).value_or(SummaryFormat::Csv);
}

// "summary: 1200/5000 files" on standard error, now and then, for long runs.
class Progress {
public:
    explicit Progress(size_t total) : total_(total), last_(std::chrono::steady_clock::now()) {}
    void Done(size_t done) {
        if (total_ < kProgressFromFiles) return;
        const auto now = std::chrono::steady_clock::now();
        if (done % kProgressEveryFiles != 0 && done != total_ && now - last_ < kProgressEvery) return;
        last_ = now;
        std::fprintf(stderr, "summary: %zu/%zu files\n", done, total_);
    }

private:
    size_t total_;
    std::chrono::steady_clock::time_point last_;
};

int RunSummaryCommand(int argc, char** argv) {
    SummaryArguments arguments;
    if (!ParseArguments(argc, argv, arguments)) return UsageError(argv[0]);
    const std::optional<SummaryFormat> format = FormatOf(arguments);
    if (!format) return Fail(kExitUsage, "unknown format '" + arguments.formatName + "' (csv or json)");

    std::vector<std::string> missing;
    const std::vector<SummaryEntry> entries = CollectSummaryEntries(arguments.paths, &missing);
    for (const std::string& path : missing) Fail(kExitFailure, path + ": no such file or folder");

    auto scratch = std::make_unique<LoadedMeasurement>();
    SummaryWriter writer(*format);
    Progress progress(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const SummaryEntry& entry = entries[i];
        writer.Add(entry.problem.empty() ? SummarizeFile(entry.path, *scratch) : SkippedRow(entry));
        progress.Done(i + 1);
    }
    std::string error;
    if (!WriteOutput(arguments.output, writer.Finish(), error)) return Fail(kExitFailure, error);
    return missing.empty() ? kExitOk : kExitFailure;
}

const CommandRegistration kRegistration{
    "summary", "PATH... [--format csv|json] [-o OUT]",
    "one row per measurement file under the paths (folders recursively): the device's figures, our "
    "geodesic area, perimeter and length, their difference, self-crossing outlines; skipped files with "
    "the reason",
    RunSummaryCommand};

}  // namespace
}  // namespace ostrel::cli
