// ostrel-cli export: one measurement file as GeoJSON, KML, GPX or CSV, the
// field fitted from its walk as GeoJSON or KML, or the field in the national
// grid for CAD, GIS and the land office (DXF, Shapefile, CASS, the exchange
// file).
#include <algorithm>
#include <memory>
#include <string>

#include "cli_support.hpp"
#include "load_measurement.hpp"
#include "measurement_field.hpp"
#include "output_file.hpp"
#include "track_export.hpp"
#include "track_reference.hpp"

namespace ostrel::cli {
namespace {

struct ExportArguments {
    std::string file;
    std::string output;
    std::string formatName;
    std::string partName;
};

int RunExportCommand(int argc, char** argv) {
    const CommandSyntax syntax{{FormatOption(), OutputOption(), ValueOption({"--part"})}, OperandsNamed("FILE", 1, 1)};
    const Result<GivenArguments> given = ReadCommandArguments(syntax, argc, argv);
    if (!given) return UsageError(argv[0], given.failure());
    const ExportArguments arguments{given->Operands().front(), given->Value("--output"), given->Value("--format"),
                                    given->Value("--part")};
    if (arguments.file.empty()) return UsageError(argv[0]);
    std::optional<ExportFormat> format;
    if (!arguments.formatName.empty()) {
        format = ExportFormatNamed(arguments.formatName);
        if (!format) {
            return Fail(kExitUsage, "unknown format '" + arguments.formatName +
                                        "' (geojson, kml, gpx, csv, dxf, shp, cass or jzd)");
        }
        const std::optional<ExportFormat> ofPath =
            arguments.output.empty() ? std::nullopt : ExportFormatOfPath(arguments.output);
        if (ofPath && *ofPath != *format) {
            return Fail(kExitUsage, arguments.output + ": the extension names another format than --format " +
                                        arguments.formatName + "; nothing written");
        }
    } else if (!arguments.output.empty()) {
        format = ExportFormatOfPath(arguments.output);
        if (!format) {
            return Fail(kExitUsage, arguments.output +
                                        ": the extension names no format (.geojson, .json, .kml, .gpx, .csv, "
                                        ".dxf, .shp, .dat, .jzd, .txt); give --format");
        }
    } else {
        return Fail(kExitUsage,
                    "give --format (geojson, kml, gpx, csv, dxf, shp, cass or jzd) or -o with one of their extensions");
    }
    // A grid file has its note beside it, and a Shapefile is several files.
    if (IsGridFormat(*format) && arguments.output.empty()) {
        return Fail(kExitUsage, std::string(ExportFormatName(*format)) + " is written to a file: give -o OUT");
    }

    std::optional<ExportPart> part;
    if (!arguments.partName.empty()) {
        part = ExportPartNamed(arguments.partName);
        if (!part) return Fail(kExitUsage, "unknown part '" + arguments.partName + "' (track, outline or field)");
        if (*part == ExportPart::Field) {
            if (const Outcome holds = CanHoldField(*format); !holds) {
                return Fail(kExitUsage, "--part field: " + holds.Line());
            }
        } else if (*format != ExportFormat::GeoJson) {
            return Fail(kExitUsage, "--part track or outline is for GeoJSON, whose files hold one part each");
        }
    }

    auto measurement = std::make_unique<LoadedMeasurement>();
    // Hashed as read, so that an edit saved for another file's walk is not applied to this one.
    ReadOptions reading;
    reading.sha256 = part == ExportPart::Field || IsGridFormat(*format);
    const TrackReference reference = ParseTrackReference(arguments.file);
    reading.track = std::max(1, reference.track);
    const LoadState load = LoadMeasurement(reference.path, *measurement, reading);
    if (load.status != LoadStatus::Loaded) return LoadFailed(reference.path, load);
    if (part == ExportPart::Outline && !HasExportOutline(*measurement)) {
        return Fail(kExitFailure, arguments.file + ": no outline to export (only a field of three points or more "
                                                   "has one)");
    }
    Outcome written;
    if (IsGridFormat(*format)) {
        written = WriteExport(*measurement, FieldOfMeasurement(*measurement), *format, arguments.output);
    } else if (part == ExportPart::Field) {
        const Result<std::string> text = ExportField(*measurement, FieldOfMeasurement(*measurement), *format);
        if (!text) return Fail(kExitFailure, text.Line());
        written = WriteOutput(arguments.output, *text);
    } else if (part || arguments.output.empty()) {
        // One part asked for, or standard output: the one file.
        written = WriteOutput(arguments.output, ExportTrack(*measurement, *format, part.value_or(ExportPart::Track)));
    } else {
        written = WriteExport(*measurement, *format, arguments.output);
    }
    return written ? kExitOk : Fail(kExitFailure, written.Line());
}

const CommandRegistration kRegistration{
    "export", "FILE[#N] [--format geojson|kml|gpx|csv|dxf|shp|cass|jzd] [-o OUT] [--part track|outline|field]",
    "writes one measurement as GeoJSON, KML, GPX or CSV (WGS-84; the format from --format or OUT's "
    "extension, which must agree; standard output without -o). GeoJSON holds one part a file: -o OUT "
    "writes the track to OUT and a field's outline to OUT's stem + .outline.geojson; --part writes the one "
    "part asked for. --part field writes the field fitted from the walk (or as the user edited it beside the "
    "file), its corners as a polygon with its area, interval and corners as properties (GeoJSON or KML), "
    "and fails for a walk that is no field. A CSV "
    "written to a file gets the .csvt and .prj that GDAL reads beside it. dxf, shp, cass and jzd write the field "
    "(as edited, where it was) in CGCS2000 3-degree Gauss-Kruger, the zone of its centroid: a DXF drawing "
    "for CAD, a Shapefile for GIS (the walk in OUT_track.shp), the CASS point file (.dat) and the land "
    "office's boundary-point exchange file (GBK); each to -o OUT, with OUT.note.txt beside it. A walk that "
    "is no field gets its walk in DXF and Shapefile, and fails for cass and jzd",
    RunExportCommand};

}  // namespace
}  // namespace ostrel::cli
