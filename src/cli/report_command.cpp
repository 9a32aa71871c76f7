// ostrel-cli report: a field report of measurements, one PDF file to hand
// in: a page per measurement (more where its corner table runs long), the
// pages numbered over the file.
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "batch_summary.hpp"
#include "cli_support.hpp"
#include "load_measurement.hpp"
#include "output_file.hpp"
#include "report_map.hpp"
#include "report_of_measurement.hpp"
#include "report_paper.hpp"
#include "report_pdf.hpp"
#include "summary_walk.hpp"

namespace ostrel::cli {
namespace {

// Below this many files a report takes no time worth reporting.
constexpr std::size_t kProgressFromFiles = 100;
constexpr std::chrono::seconds kProgressEvery{1};

struct ReportArguments {
    std::vector<std::string> paths;
    std::string output;
    std::string paper = "A4";
    std::string map;  // empty: the window's own, from held tiles only
};

// The arguments, or none when a value is not one the command takes.
std::optional<ReportArguments> ArgumentsOf(const GivenArguments& given) {
    ReportArguments arguments;
    arguments.paths = given.Operands();
    arguments.output = given.Value("--output");
    if (given.Has("--paper")) arguments.paper = given.Value("--paper");
    arguments.map = given.Value("--map");
    // A report is a PDF file and nothing else; --format says no more.
    const std::string format = given.Value("--format");
    const bool pdf = format.empty() || format == "pdf" || format == "PDF";
    if (!pdf || arguments.output.empty()) return std::nullopt;
    return arguments;
}

// "report: 120/5000 files" and then "report: 40/5100 pages" on standard
// error, about once a second, for long reports.
class Progress {
public:
    Progress(const char* what, std::size_t total, bool shown)
        : m_what(what), m_total(total), m_shown(shown), m_last(std::chrono::steady_clock::now()) {}
    void Done(std::size_t done) {
        if (!m_shown) return;
        const auto now = std::chrono::steady_clock::now();
        if (done != m_total && now - m_last < kProgressEvery) return;
        m_last = now;
        std::fprintf(stderr, "report: %zu/%zu %s\n", done, m_total, m_what);
    }

private:
    const char* m_what;
    std::size_t m_total;
    bool m_shown;
    std::chrono::steady_clock::time_point m_last;
};

int RunReportCommand(int argc, char** argv) {
    const CommandSyntax syntax{{FormatOption(), OutputOption(), ValueOption({"--paper"}), ValueOption({"--map"})},
                               OperandsNamed("PATH", 1)};
    const Result<GivenArguments> given = ReadCommandArguments(syntax, argc, argv);
    if (!given) return UsageError(argv[0], given.failure());
    const std::optional<ReportArguments> read = ArgumentsOf(*given);
    if (!read) return UsageError(argv[0]);
    const ReportArguments& arguments = *read;
    const std::optional<ReportPaper> paper = ParseReportPaper(arguments.paper);
    if (!paper) return Fail(kExitUsage, "unknown paper '" + arguments.paper + "' (A4, A3 or Letter)");

    ReportMap baseMap;
    if (const Outcome chosen = baseMap.Choose(arguments.map); !chosen) {
        // A name no source has is the command line's fault; a map file that cannot be read is not.
        return Fail(chosen.failure().what.empty() ? kExitUsage : kExitFailure, chosen.Line());
    }
    std::string error;

    // The summary's walk, so that the pages come in the summary's order and
    // skip what it skips; the report file itself, found again in a folder
    // being reported (a second run into the same folder), is no measurement.
    SummaryWalk walk(arguments.paths, {arguments.output});
    if (!walk.Missing().empty()) {
        for (const std::string& path : walk.Missing()) Fail(kExitFailure, path + ": no such file or folder");
        return kExitFailure;
    }
    // The report holds every page's measurement until the PDF is drawn, so
    // the list of files costs nothing beside it, and gives the progress its total.
    std::vector<SummaryEntry> entries;
    for (SummaryEntry entry; walk.Next(entry);) entries.push_back(std::move(entry));

    // A bad output path is told before anything is read.
    OutputFile file(arguments.output);
    if (!OpenReportFile(file, error)) return Fail(kExitFailure, error);

    std::vector<ReportMeasurement> measurements;
    auto scratch = std::make_unique<LoadedMeasurement>();
    Progress files("files", entries.size(), entries.size() >= kProgressFromFiles);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SummaryEntry& entry = entries[i];
        if (!entry.problem.empty()) {
            Fail(kExitOk, entry.path + ": skipped: " + entry.problem);
        } else {
            const LoadState state = LoadMeasurement(entry.path, *scratch);
            if (state.status == LoadStatus::Loaded) {
                measurements.push_back(ReportOfMeasurement(*scratch));
            } else {
                Fail(kExitOk, entry.path + ": skipped: " + DescribeLoadFailure(state));
            }
        }
        files.Done(i + 1);
    }
    if (measurements.empty()) return Fail(kExitFailure, "nothing to report: no measurement among the paths");

    ReportOptions options;
    options.paper = *paper;
    std::unique_ptr<Progress> pages;
    const auto pageDone = [&](int done, int count) {
        if (!pages) pages = std::make_unique<Progress>("pages", count, entries.size() >= kProgressFromFiles);
        pages->Done(static_cast<std::size_t>(done));
    };
    if (!WriteReportPdf(file, measurements, options, baseMap.Map(), error, pageDone) || !file.Commit(error)) {
        return Fail(kExitFailure, error);
    }
    return kExitOk;
}

const CommandRegistration kRegistration{
    "report", "PATH... -o REPORT.pdf [--paper A4|A3|Letter] [--map SOURCE|none]",
    "a field report to hand in, as one PDF: a page per measurement under the paths (folders recursively, "
    "in the summary's order) with the device's and our geodesic figures, a map with its scale, the corner "
    "table in WGS-84 and Gauss-Krueger coordinates and lines for signatures; other files are skipped with "
    "the reason. Base tiles are those already on this computer, of the map the window shows; --map picks "
    "another (and may download its tiles where the source allows keeping them), --map none draws none",
    RunReportCommand};

}  // namespace
}  // namespace ostrel::cli
