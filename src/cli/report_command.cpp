// ostrel-cli report: a field report of measurements, one PDF file to hand
// in: a page per measurement (more where its corner table runs long), the
// pages numbered over the file.
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli_support.hpp"
#include "report_map.hpp"
#include "report_paper.hpp"
#include "report_road.hpp"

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

// The road's progress as the command shows it: the pages' lines only for
// a report long enough to show the files'.
class ReportProgress {
public:
    void Step(ReportStep step, std::size_t done, std::size_t total) {
        std::optional<Progress>& shown = step == ReportStep::Files ? m_files : m_pages;
        if (step == ReportStep::Files && !shown) m_fileCount = total;
        if (!shown) {
            shown.emplace(step == ReportStep::Files ? "files" : "pages", total, m_fileCount >= kProgressFromFiles);
        }
        shown->Done(done);
    }

private:
    std::size_t m_fileCount = 0;
    std::optional<Progress> m_files;
    std::optional<Progress> m_pages;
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

    ReportProgress progress;
    ReportRequest request;
    request.paths = arguments.paths;
    request.output = arguments.output;
    request.options.paper = *paper;
    request.baseMap = baseMap.Map();
    request.skipped = [](const Failure& skipped) { Fail(kExitOk, skipped.what + ": skipped: " + skipped.reason); };
    request.progress = [&progress](ReportStep step, std::size_t done, std::size_t total) {
        progress.Step(step, done, total);
    };
    const ReportRoadResult result = WriteFieldReport(request);
    if (!result.missing.empty()) {
        for (const std::string& path : result.missing) Fail(kExitFailure, path + ": no such file or folder");
        return kExitFailure;
    }
    return result.written ? kExitOk : Fail(kExitFailure, result.written.Line());
}

const CommandRegistration kRegistration{
    "report", "PATH[#N]... -o REPORT.pdf [--paper A4|A3|Letter] [--map SOURCE|none]",
    "a field report to hand in, as one PDF: a page per measurement under the paths (a page per track of a log, FILE#N for its N-th; folders recursively, "
    "in the summary's order) with the device's figures beside our geodesic ones of the walk and of the "
    "fitted field (its area with a 95% interval), a map with its scale, the fitted corners J1, J2, ... "
    "(or the walk's own points, where it is no field, with the reason) in WGS-84 and Gauss-Krueger "
    "coordinates and lines for signatures; other files are skipped with the reason. Base tiles are those already on this computer, of the map the window shows; --map picks "
    "another (and may download its tiles where the source allows keeping them), --map none draws none",
    RunReportCommand};

}  // namespace
}  // namespace ostrel::cli
