// ostrel-cli export: one measurement file as GeoJSON, KML, GPX or CSV.
#include <memory>
#include <string>

#include "cli_support.hpp"
#include "load_measurement.hpp"
#include "output_file.hpp"
#include "track_export.hpp"

namespace ostrel::cli {
namespace {

struct ExportArguments : OutputOptions {
    std::string file;
};

// Reads "FILE [--format F] [-o OUT]" in any order; false on anything else.
bool ParseArguments(int argc, char** argv, ExportArguments& arguments) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (TakeOutputOption(argc, argv, i, arguments)) {
            continue;
        } else if (argument.size() > 1 && argument[0] == '-') {
            return false;
        } else if (arguments.file.empty()) {
            arguments.file = argument;
        } else {
            return false;
        }
    }
    return !arguments.file.empty();
}

int RunExportCommand(int argc, char** argv) {
    ExportArguments arguments;
    if (!ParseArguments(argc, argv, arguments)) return UsageError(argv[0]);
    std::optional<ExportFormat> format;
    if (!arguments.formatName.empty()) {
        format = ExportFormatNamed(arguments.formatName);
        if (!format) return Fail(kExitUsage, "unknown format '" + arguments.formatName + "' (geojson, kml, gpx or csv)");
    } else if (!arguments.output.empty()) {
        format = ExportFormatOfPath(arguments.output);
        if (!format) {
            return Fail(kExitUsage, arguments.output +
                                        ": the extension names no format (.geojson, .json, .kml, .gpx, .csv); "
                                        "give --format");
        }
    } else {
        return Fail(kExitUsage, "give --format (geojson, kml, gpx or csv) or -o with one of those extensions");
    }

    auto measurement = std::make_unique<LoadedMeasurement>();
    const LoadState load = LoadMeasurement(arguments.file, *measurement);
    if (load.status != LoadStatus::Loaded) return LoadFailed(arguments.file, load);
    std::string error;
    if (!WriteOutput(arguments.output, ExportTrack(*measurement, *format), error)) return Fail(kExitFailure, error);
    return kExitOk;
}

const CommandRegistration kRegistration{
    "export", "FILE [--format geojson|kml|gpx|csv] [-o OUT]",
    "writes one measurement as GeoJSON, KML, GPX or CSV (WGS-84; the format from --format or OUT's "
    "extension; standard output without -o)",
    RunExportCommand};

}  // namespace
}  // namespace ostrel::cli
