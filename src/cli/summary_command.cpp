// ostrel-cli summary: one row per measurement file under the given paths,
// with the device's figures beside our own geodesic ones, read on every
// processor and written as the rows are done.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch_summary.hpp"
#include "cli_support.hpp"
#include "side_files.hpp"
#include "output_file.hpp"
#include "summary_cache.hpp"
#include "summary_layers.hpp"
#include "summary_progress.hpp"
#include "summary_run.hpp"

namespace ostrel::cli {
namespace {

// Text is handed to the output in pieces of about this size.
constexpr std::size_t kWriteEvery = 64 * 1024;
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

// --- Outputs -------------------------------------------------------------

// The CSV or JSON text, written as it grows; a CSV written to a file of its
// own gets its .csvt and .prj beside it.
class TextOutput {
public:
    explicit TextOutput(SummaryFormat format) : m_format(format), m_writer(format) {}
    bool Open(const std::string& target, std::string& error) {
        m_target = target;
        return m_stream.Open(target, error);
    }
    // What the output makes or replaces.
    std::vector<std::string> Paths() const {
        if (!m_stream.ReplacesFile()) return {};
        return {m_stream.TemporaryPath(), m_target, CsvSidecarPath(m_target, "csvt"), CsvSidecarPath(m_target, "prj")};
    }
    bool Add(const SummaryRecord& record, std::string& error) {
        m_writer.Add(record);
        m_pending += m_writer.TakeText();
        return m_pending.size() < kWriteEvery || Flush(error);
    }
    bool Commit(std::string& error) {
        m_pending += m_writer.Finish();
        if (!m_stream.Write(m_pending, error)) return false;
        if (m_format == SummaryFormat::Csv && m_stream.ReplacesFile() &&
            !WriteCsvSidecars(m_target, SummaryCsvTypes(), error)) {
            return false;
        }
        return m_stream.Commit(error);
    }

private:
    bool Flush(std::string& error) {
        const bool written = m_stream.Write(m_pending, error);
        m_pending.clear();
        return written;
    }

    SummaryFormat m_format;
    SummaryWriter m_writer;
    OutputStream m_stream;
    std::string m_target;
    std::string m_pending;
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
    const bool layers = *format == SummaryFormat::GeoPackage || *format == SummaryFormat::GeoJson;

    std::string error;
    std::unique_ptr<SummaryCache> cache;
    if (!arguments.cache.empty()) {
        cache = std::make_unique<SummaryCache>();
        if (!cache->Open(arguments.cache, error)) return Fail(kExitFailure, error);
    }
    std::unique_ptr<TextOutput> text;
    std::unique_ptr<SummaryLayers> gis;
    if (layers) {
        gis = std::make_unique<SummaryLayers>();
        if (!gis->Open(*format, arguments.output, error)) return Fail(kExitFailure, error);
    } else {
        text = std::make_unique<TextOutput>(*format);
        if (!text->Open(arguments.output, error)) return Fail(kExitFailure, error);
    }

    // A bar redrawn in place only where it has the terminal's line to itself:
    // rows written to the same terminal would break into it.
    const char* terminalType = std::getenv("TERM");
    const bool barTerminal = isatty(STDERR_FILENO) != 0 && terminalType != nullptr &&
                             std::string(terminalType) != "dumb" &&
                             !(arguments.output.empty() && isatty(STDOUT_FILENO) != 0);
    SummaryProgress progress(barTerminal);
    SummaryRunOptions options;
    options.jobs = arguments.jobs;
    options.withShapes = layers;
    options.cache = cache.get();
    // The outputs, and the cache, may lie in the folder summarised: they are no measurements of it.
    options.ignored = layers ? gis->Paths() : text->Paths();
    if (!arguments.cache.empty()) {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) options.ignored.push_back(arguments.cache + suffix);
    }
    options.stop = &g_stopRequested;
    options.progress = [&](std::size_t done, std::size_t total) { progress.Update(done, total); };
    const SummarySink sink = [&](const SummaryRecord& record, std::string& sinkError) {
        return layers ? gis->Add(record, sinkError) : text->Add(record, sinkError);
    };
    SummaryRunResult result;
    {
        const StopOnSignals stopOnSignals;
        result = RunSummary(arguments.paths, sink, options);
    }
    progress.End();
    if (result.stopped) {
        // The outputs' temporary files go with their objects; the cache keeps what was read.
        const int signal = g_stopSignal;
        return Fail(128 + (signal > 0 ? signal : SIGINT), "summary interrupted; nothing written");
    }
    if (!result.failure.empty()) return Fail(kExitFailure, result.failure);
    for (const std::string& path : result.missing) Fail(kExitFailure, path + ": no such file or folder");
    if (!(layers ? gis->Commit(error) : text->Commit(error))) return Fail(kExitFailure, error);
    if (*format == SummaryFormat::GeoJson && result.skipped > 0) {
        std::fprintf(stderr, "summary: %zu of %zu files skipped; the csv, json and gpkg summaries list them with the reason\n",
                     result.skipped, result.read + result.skipped);
    }
    if (!result.cacheFailure.empty()) return Fail(kExitFailure, result.cacheFailure);
    return result.missing.empty() ? kExitOk : kExitFailure;
}

const CommandRegistration kRegistration{
    "summary", "PATH... [--format csv|json|gpkg|geojson] [-o OUT] [--jobs N] [--cache FILE]",
    "one row per measurement file under the paths (folders recursively, read on every processor or on N "
    "threads): the device's figures, our geodesic area, perimeter and length, their difference, "
    "self-crossing outlines, where each lies, duplicates; skipped files with the reason. gpkg and geojson "
    "give GIS layers of fields and tracks; --cache keeps what each file gave, so that a later run reads "
    "only new or changed files",
    RunSummaryCommand};

}  // namespace
}  // namespace ostrel::cli
