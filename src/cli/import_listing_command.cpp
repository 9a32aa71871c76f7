// ostrel-cli inspect: one measurement file (or a log of another receiver)
// walked down the import road, with a recording page in place of the map:
// what the program would show (the fitted field included), and exactly what
// the map page would be told.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "area_units.hpp"
#include "cli_support.hpp"
#include "field_lines.hpp"
#include "figure_table.hpp"
#include "output_text.hpp"
#include "fixed_text.hpp"
#include "import_road.hpp"
#include "json_text.hpp"
#include "map_datum.hpp"
#include "recording_page.hpp"
#include "track_reference.hpp"

namespace ostrel::cli {
namespace {

// The command has no plot panel: it only notes that the road got that far.
class NoDisplays : public ImportDisplays {
public:
    void DrawTrackPlot(const Measurement&) override { drawn = true; }
    bool drawn = false;
};

std::string StampText(const MeasurementStamp& s, char dateTimeSeparator) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d%c%02d:%02d:%02d", s.year, s.month, s.day,
                  dateTimeSeparator, s.hour, s.minute, s.second);
    return text;
}

struct PointTexts {
    char latstr[kFixedTextSize];
    char lonstr[kFixedTextSize];
};

// The texts the map page receives for a point: "%lf" of the BD-09 values.
PointTexts MapTexts(const TrackPoint& point) {
    PointTexts texts;
    double m_latitude = 0.0, m_longitude = 0.0;
    ConvertToMapDatum(point.latitude, point.longitude, m_latitude, m_longitude);
    FormatFixed6(m_latitude, texts.latstr);
    FormatFixed6(m_longitude, texts.lonstr);
    return texts;
}

std::string Json(std::string_view text) { return JsonString(text, JsonTextMode::Data); }

// What the reading left out, each count with its name in machine-read output.
struct LeftOutCount {
    const char* key;    // JSON
    const char* words;  // text
    int count;
};

std::vector<LeftOutCount> LeftOutCounts(const LeftOut& leftOut) {
    return {
        {"beyondTable", "beyond the table", leftOut.beyondTable},
        {"unreadable", "unreadable", leftOut.unreadable},
        {"offEarth", "off Earth", leftOut.offEarth},
        {"noFix", "without a fix", leftOut.noFix},
        {"badChecksums", "with a bad checksum", leftOut.badChecksums},
    };
}

void PrintLines(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::printf("  %s\n", line.c_str());
        start = end + 1;
    }
}

// The field's figures as machine outputs name them (the figure table's),
// absent ones left out: corners placed by hand have no interval.
std::vector<std::pair<Figure, double>> FieldFigures(const FittedField& field) {
    std::vector<std::pair<Figure, double>> figures;
    if (field.IsFitted()) {
        figures = {{Figure::FieldAreaM2, field.area},
                   {Figure::FieldAreaMu, SquareMetresToMu(field.area)},
                   {Figure::FieldPerimeter, field.perimeter},
                   {Figure::FieldTolerance, field.tolerance},
                   {Figure::FieldCorners, static_cast<double>(field.corners.size())}};
        if (!field.byHand) figures.insert(figures.begin() + 1, {Figure::FieldArea95, field.area95});
    }
    if (field.status == FieldStatus::OpenTrack) figures.push_back({Figure::CleanedLength, field.cleanedLength});
    figures.push_back({Figure::PointsRemoved, static_cast<double>(field.cleaning.Removed())});
    figures.push_back({Figure::PointsMerged, static_cast<double>(field.cleaning.standingFixes)});
    return figures;
}

void PrintField(const FittedField& field) {
    std::printf("field: %s\n", FieldStatusCode(field.status));
    PrintLines(FieldResultsLines(field));
    for (const auto& [figure, value] : FieldFigures(field)) {
        std::printf("  %s: %s\n", FigureName(figure), ShownFigure(figure, value).c_str());
    }
    if (!field.IsFitted()) return;
    std::printf("#\tcorner_latitude\tcorner_longitude\tside_to_next_m\n");
    for (std::size_t k = 0; k < field.corners.size(); ++k) {
        std::printf("J%zu\t%s\t%s\t%s\n", k + 1, FormatFixed(field.corners[k].latitude, 8).c_str(),
                    FormatFixed(field.corners[k].longitude, 8).c_str(),
                    ShownFigure(Figure::FieldPerimeter, field.sideLengths[k]).c_str());
    }
}

std::string FieldJson(const FittedField& field) {
    std::string json = "{\"status\":\"" + std::string(FieldStatusCode(field.status)) + "\",\"lines\":" +
                       Json(FieldResultsLines(field));
    for (const auto& [figure, value] : FieldFigures(field)) {
        json += ",\"" + std::string(FigureName(figure)) + "\":" + FigureText(figure, value).value_or("null");
    }
    json += ",\"corners\":[";
    for (std::size_t k = 0; k < field.corners.size(); ++k) {
        if (k > 0) json += ',';
        json += "{\"latitude\":" + FormatFixed(field.corners[k].latitude, 8) +
                ",\"longitude\":" + FormatFixed(field.corners[k].longitude, 8) + ",\"side_to_next_m\":" +
                FigureText(Figure::FieldPerimeter, field.sideLengths[k]).value_or("null") + "}";
    }
    const CleaningCounts& c = field.cleaning;
    json += "],\"cleaning\":{\"spikes\":" + std::to_string(c.spikes) + ",\"poorFixes\":" + std::to_string(c.poorFixes) +
            ",\"atZero\":" + std::to_string(c.atZero) + ",\"noPositions\":" + std::to_string(c.noPositions) +
            ",\"stops\":" + std::to_string(c.stops) + ",\"standingFixes\":" + std::to_string(c.standingFixes) + "}}";
    return json;
}

// The user's edit beside the file, as the window would take it: its status
// (FieldEditRead::StatusText), when it was saved, and what it changed.
struct EditShown {
    const FieldEditRead& edit;
    const CornerChanges& changes;
    const FittedField& field;
};

void PrintEdit(const EditShown& shown) {
    std::printf("edit: %s\n", shown.edit.StatusText().c_str());
    if (shown.edit.state != EditFileState::Applied) return;
    if (!shown.edit.saved.empty()) std::printf("  saved: %s\n", shown.edit.saved.c_str());
    const CornerChanges& c = shown.changes;
    if (shown.field.byHand) std::printf("  corners: %d moved, %d added, %d removed\n", c.moved, c.added, c.removed);
    std::printf("  excluded: %d\n", shown.field.cleaning.leftOut);
}

std::string EditJson(const EditShown& shown) {
    std::string json = "{\"status\":" + Json(shown.edit.StatusText());
    if (shown.edit.state == EditFileState::Applied) {
        json += ",\"saved\":" + (shown.edit.saved.empty() ? std::string("null") : Json(shown.edit.saved));
        json += ",\"by_hand\":" + std::string(shown.field.byHand ? "true" : "false");
        if (shown.field.byHand) {
            const CornerChanges& c = shown.changes;
            json += ",\"moved\":" + std::to_string(c.moved) + ",\"added\":" + std::to_string(c.added) +
                    ",\"removed\":" + std::to_string(c.removed);
        }
        json += ",\"excluded\":" + std::to_string(shown.field.cleaning.leftOut);
    }
    return json + "}";
}

void PrintText(const LoadedMeasurement& loaded, const RecordingPageDocument& page, const FittedField& field,
               const EditShown& edit) {
    const Measurement& m = loaded.records;
    std::printf("file: %s\nformat: %s\nkind: %s\nstamp: %s\npoints: %d\nall points: %zu\nleft out:",
                loaded.path.c_str(), SourceFormatTitle(loaded.format), MeasurementKindName(loaded.kind),
                StampText(m.stamp, ' ').c_str(), m.table.count, loaded.AllPoints().size());
    bool first = true;
    for (const LeftOutCount& c : LeftOutCounts(loaded.leftOut)) {
        std::printf("%s %d %s", first ? "" : ",", c.count, c.words);
        first = false;
    }
    std::printf("\n");
    if (loaded.trackCount > 1) {
        std::printf("track: %d of %d%s%s\n", loaded.track, loaded.trackCount, loaded.trackName.empty() ? "" : ": ",
                    loaded.trackName.c_str());
    }
    if (loaded.figures && loaded.figures->gaps > 0) {
        std::printf("gaps: %zu, longest %s m\n", loaded.figures->gaps,
                    FigureText(Figure::TrackLength, loaded.figures->longestGap).value_or("?").c_str());
    }
    if (loaded.HoldsOnlyWaypoints()) std::printf("waypoints: %zu, no track or route\n", loaded.waypoints);
    std::printf("results:\n");
    PrintLines(ResultsTextAsUtf8(m.results));
    PrintField(field);
    PrintEdit(edit);
    std::printf("#\tlatitude\tlongitude\tbd09_latitude\tbd09_longitude\n");
    for (int i = 0; i < m.table.count; ++i) {
        const TrackPoint& p = m.table.points[i];
        const PointTexts texts = MapTexts(p);
        std::printf("%d\t%s\t%s\t%s\t%s\n", i, FormatShortest(p.latitude).c_str(),
                    FormatShortest(p.longitude).c_str(), texts.latstr, texts.lonstr);
    }
    std::printf("page calls:\n");
    for (const std::string& line : page.Lines()) std::printf("%s\n", line.c_str());
}

void PrintJson(const LoadedMeasurement& loaded, const RecordingPageDocument& page, const FittedField& field,
               const EditShown& edit) {
    const Measurement& m = loaded.records;
    std::printf("{\"file\":%s,\"format\":\"%s\",\"kind\":\"%s\",\"stamp\":\"%s\",\"results\":%s,\"leftOut\":{",
                Json(loaded.path).c_str(), SourceFormatName(loaded.format), MeasurementKindName(loaded.kind),
                StampText(m.stamp, 'T').c_str(), Json(ResultsTextAsUtf8(m.results)).c_str());
    bool firstCount = true;
    for (const LeftOutCount& c : LeftOutCounts(loaded.leftOut)) {
        std::printf("%s\"%s\":%d", firstCount ? "" : ",", c.key, c.count);
        firstCount = false;
    }
    std::string segments;
    for (const std::size_t start : loaded.segmentStarts) segments += (segments.empty() ? "" : ",") + std::to_string(start);
    std::printf("},\"track\":%d,\"trackCount\":%d,\"trackName\":%s,\"segmentStarts\":[%s],\"gaps\":%zu,"
                "\"longestGap\":%s,\"waypoints\":%zu",
                loaded.track, loaded.trackCount, Json(loaded.trackName).c_str(), segments.c_str(),
                loaded.figures ? loaded.figures->gaps : 0,
                loaded.figures && loaded.figures->gaps > 0
                    ? FigureText(Figure::TrackLength, loaded.figures->longestGap).value_or("null").c_str()
                    : "null",
                loaded.waypoints);
    std::printf(",\"field\":%s,\"edit\":%s,\"allPoints\":%zu,\"count\":%d,\"points\":[", FieldJson(field).c_str(),
                EditJson(edit).c_str(), loaded.AllPoints().size(), m.table.count);
    for (int i = 0; i < m.table.count; ++i) {
        const TrackPoint& p = m.table.points[i];
        const PointTexts texts = MapTexts(p);
        std::printf("%s{\"latitude\":%s,\"longitude\":%s,\"bd09Latitude\":\"%s\",\"bd09Longitude\":\"%s\"}",
                    i == 0 ? "" : ",", FormatShortest(p.latitude).c_str(), FormatShortest(p.longitude).c_str(),
                    texts.latstr, texts.lonstr);
    }
    std::printf("],\"pageCalls\":[");
    bool first = true;
    for (const std::string& line : page.Lines()) {
        std::printf("%s%s", first ? "" : ",", Json(line).c_str());
        first = false;
    }
    std::printf("]}\n");
}

int RunInspectCommand(int argc, char** argv) {
    const CommandSyntax syntax{{FlagOption({"--json"})}, OperandsNamed("FILE", 1, 1)};
    const Result<GivenArguments> given = ReadCommandArguments(syntax, argc, argv);
    if (!given) return UsageError(argv[0], given.failure());
    const TrackReference reference = ParseTrackReference(given->Operands().front());
    const std::string& path = reference.path;
    const bool json = given->Has("--json");
    if (path.empty()) return UsageError(argv[0]);

    auto m = std::make_unique<LoadedMeasurement>();
    RecordingPageDocument page;
    NoDisplays displays;
    const ImportResult import =
        RunImport(path, [&page] { return &page; }, displays, *m, ImportChoice{std::max(1, reference.track)});
    if (import.outcome != ImportOutcome::Read) return LoadFailed(path, import.load);
    const EditShown edit{import.edit, import.changes, import.field};
    if (json) {
        PrintJson(*m, page, import.field, edit);
    } else {
        PrintText(*m, page, import.field, edit);
    }
    return kExitOk;
}

const CommandRegistration kRegistration{
    "inspect", "FILE[#N] [--json]",
    "walks one measurement file, or an NMEA 0183, GPX, KML or GeoJSON log (FILE#N: its N-th track), down the "
    "import road and "
    "prints its format, kind, stamp, what was left out, results, fitted field, the user's edit of it beside the "
    "file, points and the map page's calls",
    RunInspectCommand};

}  // namespace
}  // namespace ostrel::cli
