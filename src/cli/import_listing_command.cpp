// ostrel-cli inspect: one measurement file (or a log of another receiver)
// walked down the import road, with a recording page in place of the map:
// what the program would show, and exactly what the map page would be told.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli_support.hpp"
#include "output_text.hpp"
#include "fixed_text.hpp"
#include "import_road.hpp"
#include "json_text.hpp"
#include "map_datum.hpp"
#include "recording_page.hpp"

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

void PrintText(const LoadedMeasurement& loaded, const RecordingPageDocument& page) {
    const Measurement& m = loaded.records;
    std::printf("file: %s\nformat: %s\nkind: %s\nstamp: %s\npoints: %d\nall points: %zu\nleft out:",
                loaded.path.c_str(), SourceFormatTitle(loaded.format), MeasurementKindName(loaded.kind),
                StampText(m.stamp, ' ').c_str(), m.table.count, loaded.AllPoints().size());
    bool first = true;
    for (const LeftOutCount& c : LeftOutCounts(loaded.leftOut)) {
        std::printf("%s %d %s", first ? "" : ",", c.count, c.words);
        first = false;
    }
    std::printf("\nresults:\n");
    const std::string results = ResultsTextAsUtf8(m.results);
    size_t start = 0;
    while (start < results.size()) {
        size_t end = results.find('\n', start);
        if (end == std::string::npos) end = results.size();
        std::string line = results.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::printf("  %s\n", line.c_str());
        start = end + 1;
    }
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

void PrintJson(const LoadedMeasurement& loaded, const RecordingPageDocument& page) {
    const Measurement& m = loaded.records;
    std::printf("{\"file\":%s,\"format\":\"%s\",\"kind\":\"%s\",\"stamp\":\"%s\",\"results\":%s,\"leftOut\":{",
                Json(loaded.path).c_str(), SourceFormatName(loaded.format), MeasurementKindName(loaded.kind),
                StampText(m.stamp, 'T').c_str(), Json(ResultsTextAsUtf8(m.results)).c_str());
    bool firstCount = true;
    for (const LeftOutCount& c : LeftOutCounts(loaded.leftOut)) {
        std::printf("%s\"%s\":%d", firstCount ? "" : ",", c.key, c.count);
        firstCount = false;
    }
    std::printf("},\"allPoints\":%zu,\"count\":%d,\"points\":[", loaded.AllPoints().size(), m.table.count);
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
    const std::string path = given->Operands().front();
    const bool json = given->Has("--json");
    if (path.empty()) return UsageError(argv[0]);

    auto m = std::make_unique<LoadedMeasurement>();
    RecordingPageDocument page;
    NoDisplays displays;
    const ImportResult import = RunImport(path, [&page] { return &page; }, displays, *m);
    if (import.outcome != ImportOutcome::Read) return LoadFailed(path, import.load);
    if (json) {
        PrintJson(*m, page);
    } else {
        PrintText(*m, page);
    }
    return kExitOk;
}

const CommandRegistration kRegistration{
    "inspect", "FILE [--json]",
    "walks one measurement file, or an NMEA 0183, GPX, KML or GeoJSON log, down the import road and "
    "prints its format, kind, stamp, what was left out, results, points and the map page's calls",
    RunInspectCommand};

}  // namespace
}  // namespace ostrel::cli
