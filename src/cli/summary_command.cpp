// ostrel-cli summary: one row per measurement file under the given paths,
// with the device's figures beside our own geodesic ones and the field fitted
// from each walk, read on every processor and written as the rows are done.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "batch_summary.hpp"
#include "cli_support.hpp"
#include "summary_progress.hpp"
#include "summary_road.hpp"

namespace ostrel::cli {
namespace {

constexpr unsigned kMostJobs = 1024;

struct SummaryArguments {
    std::vector<std::string> paths;
    std::string output;
    std::string formatName;
    unsigned jobs = 0;
    std::string cache;
};

// The arguments, or none when a value is not one the command takes (the
// usage then says what is wanted).
std::optional<SummaryArguments> ArgumentsOf(const GivenArguments& given) {
    SummaryArguments arguments;
    arguments.paths = given.Operands();
    arguments.output = given.Value("--output");
    arguments.formatName = given.Value("--format");
    if (given.Has("--jobs")) {
        const std::string jobs = given.Value("--jobs");
        unsigned value = 0;
        const auto end = jobs.data() + jobs.size();
        const auto result = std::from_chars(jobs.data(), end, value);
        if (result.ec != std::errc() || result.ptr != end || value < 1 || value > kMostJobs) return std::nullopt;
        arguments.jobs = value;
    }
    if (given.Has("--cache")) {
        arguments.cache = given.Value("--cache");
        if (arguments.cache.empty()) return std::nullopt;
    }
    return arguments;
}

// The format from --format and OUT's extension; a message and exit code when
// they disagree or the format cannot go where it is sent.
std::optional<SummaryFormat> ChooseFormat(const SummaryArguments& arguments, int& exitCode) {
    exitCode = kExitUsage;
    const std::optional<SummaryFormat> ofPath =
        arguments.output.empty() ? std::nullopt : SummaryFormatOfPath(arguments.output);
    std::optional<SummaryFormat> format = ofPath;
    if (!arguments.formatName.empty()) {
        format = SummaryFormatNamed(arguments.formatName);
        if (!format) {
            exitCode = Fail(kExitUsage, "unknown format '" + arguments.formatName + "' (csv, json, gpkg or geojson)");
            return std::nullopt;
        }
        if (ofPath && *ofPath != *format) {
            exitCode = Fail(kExitUsage, arguments.output + ": the extension names another format than --format " +
                                            arguments.formatName + "; nothing written");
            return std::nullopt;
        }
    }
    // An output's odd extension, or none, is no reason to refuse it.
    if (!format) format = SummaryFormat::Csv;
    if ((*format == SummaryFormat::GeoPackage || *format == SummaryFormat::GeoJson) && arguments.output.empty()) {
        exitCode = Fail(kExitUsage, "a " + std::string(*format == SummaryFormat::GeoPackage ? "GeoPackage" : "GeoJSON") +
                                        " summary is written to files: give -o OUT");
        return std::nullopt;
    }
    return format;
}

// --- Ctrl+C --------------------------------------------------------------

std::atomic<bool> g_stopRequested{false};
volatile sig_atomic_t g_stopSignal = 0;
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void RequestStop(int signal) {
    g_stopSignal = signal;
    g_stopRequested.store(true);
}

// While it lives, Ctrl+C (and a hang-up or a terminate) asks the run to stop
// instead of killing the program, so that the outputs' temporary files are
// removed rather than left behind.
class StopOnSignals {
public:
    StopOnSignals() {
        struct sigaction action {};
        action.sa_handler = RequestStop;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int i = 0; i < kCount; ++i) sigaction(kSignals[i], &action, &m_previous[i]);
    }
    ~StopOnSignals() {
        for (int i = 0; i < kCount; ++i) sigaction(kSignals[i], &m_previous[i], nullptr);
    }
    StopOnSignals(const StopOnSignals&) = delete;
    StopOnSignals& operator=(const StopOnSignals&) = delete;

private:
    static constexpr int kCount = 3;
    static constexpr int kSignals[kCount] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction m_previous[kCount] {};
};

int RunSummaryCommand(int argc, char** argv) {
    const CommandSyntax syntax{{FormatOption(), OutputOption(), ValueOption({"--jobs"}), ValueOption({"--cache"})},
                               OperandsNamed("PATH", 1)};
    const Result<GivenArguments> given = ReadCommandArguments(syntax, argc, argv);
    if (!given) return UsageError(argv[0], given.failure());
    const std::optional<SummaryArguments> read = ArgumentsOf(*given);
    if (!read) return UsageError(argv[0]);
    const SummaryArguments& arguments = *read;
    int exitCode = kExitUsage;
    const std::optional<SummaryFormat> format = ChooseFormat(arguments, exitCode);
    if (!format) return exitCode;

    // A bar redrawn in place only where it has the terminal's line to itself:
    // rows written to the same terminal would break into it.
    const char* terminalType = std::getenv("TERM");
    const bool barTerminal = isatty(STDERR_FILENO) != 0 && terminalType != nullptr &&
                             std::string(terminalType) != "dumb" &&
                             !(arguments.output.empty() && isatty(STDOUT_FILENO) != 0);
    SummaryProgress progress(barTerminal);
    SummaryRequest request;
    request.paths = arguments.paths;
    request.format = *format;
    request.output = arguments.output;
    request.cache = arguments.cache;
    request.jobs = arguments.jobs;
    request.stop = &g_stopRequested;
    request.progress = [&progress](std::size_t done, std::size_t total) { progress.Update(done, total); };
    SummaryRoadResult result;
    {
        const StopOnSignals stopOnSignals;
        result = WriteSummary(request);
    }
    progress.End();
    const SummaryRunResult& run = result.run;
    if (run.stopped) {
        const int signal = g_stopSignal;
        return Fail(128 + (signal > 0 ? signal : SIGINT), result.written.Line());
    }
    // A row not written ended the run: the operands it did not reach are not told.
    if (!run.rowsHandedOn) return Fail(kExitFailure, result.written.Line());
    for (const std::string& path : run.missing) Fail(kExitFailure, path + ": no such file or folder");
    if (!result.written) return Fail(kExitFailure, result.written.Line());
    if (*format == SummaryFormat::GeoJson && run.skipped > 0) {
        std::fprintf(stderr, "summary: %zu of %zu files skipped; the csv, json and gpkg summaries list them with "
                             "the reason\n",
                     run.skipped, run.read + run.skipped);
    }
    if (!run.cacheKept) return Fail(kExitFailure, run.cacheKept.Line());
    return run.missing.empty() ? kExitOk : kExitFailure;
}

const CommandRegistration kRegistration{
    "summary", "PATH... [--format csv|json|gpkg|geojson] [-o OUT] [--jobs N] [--cache FILE]",
    "one row per measurement file under the paths (folders recursively, read on every processor or on N "
    "threads): the device's figures, our geodesic area, perimeter and length, their difference, "
    "self-crossing outlines, where each lies, duplicates, and the field fitted from the walk (its area with "
    "a 95% interval, corners, what cleaning took out, or why it is no field); skipped files with the reason. "
    "gpkg and geojson give GIS layers of the walked fields, the tracks and the fitted parcels; --cache keeps "
    "what each file gave, so that a later run reads only new or changed files",
    RunSummaryCommand};

}  // namespace
}  // namespace ostrel::cli
