// The whole import road on files under names of no device file: the loader
// looks at their content for a log of another receiver (NMEA 0183, GPX, KML,
// GeoJSON), reads it and makes it a measurement, or refuses it. The input's
// first byte picks the file's name and a start that steers the content
// towards one of the formats; the rest is the file. After every run:
//   - refused (no log, or one its parser cannot read): no page call, the
//     value exactly as the run before left it;
//   - read: the map reset in the ordinary mode, one BDMap_PopPoints per
//     table point, the polyline, the field as one JSON text; the table a subsequence of every point,
//     at most 3,600 of them and all on Earth; a time for every point or for
//     none, each a real date; the kind an area or a distance; a results text
//     within its limit that shows as well-formed UTF-8.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "earth_position.hpp"
#include "import_road.hpp"
#include "input_folder.hpp"
#include "quiet_trace.hpp"
#include "recording_page.hpp"
#include "text_checks.hpp"

namespace {

using namespace ostrel;

struct Steer {
    const char* name;
    const char* start;
};

// Names of no device file, and starts each format is told by.
constexpr Steer kSteers[] = {
    {"receiver.log", "$GPGGA,"},
    {"receiver.log", "$GNRMC,"},
    {"walk.gpx", "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">"},
    {"walk.kml", "<kml xmlns=\"http://www.opengis.net/kml/2.2\" xmlns:gx=\"http://www.google.com/kml/ext/2.2\">"},
    {"walk.geojson", "{\"type\": \"FeatureCollection\", \"features\": ["},
    {"面积2015.nmea", ""},
    {"notes", ""},
};

class CountingDisplays : public ImportDisplays {
public:
    void DrawTrackPlot(const Measurement&) override { ++draws; }
    int draws = 0;
};

bool SamePlace(const TrackPoint& a, const TrackPoint& b) {
    return a.latitude == b.latitude && a.longitude == b.longitude;
}

void CheckRead(const LoadedMeasurement& m, const RecordingPageDocument& page, int draws) {
    OSTREL_REQUIRE(m.format != SourceFormat::DeviceFile);
    OSTREL_REQUIRE(m.kind == MeasurementKind::Area || m.kind == MeasurementKind::Distance);
    OSTREL_REQUIRE(!m.vehicleMap);
    OSTREL_REQUIRE(draws == 1);
    const int count = m.records.table.count;
    OSTREL_REQUIRE(count >= 0 && count <= kTrackCapacity);
    const std::vector<PageCall>& calls = page.Calls();
    // The walk's calls, then the field drawn over it with one JSON text.
    OSTREL_REQUIRE(calls.size() == static_cast<std::size_t>(count) + 3);
    OSTREL_REQUIRE(calls.front().name == "BDMap_Rst" && calls.front().arguments == std::vector<std::string>{"0"});
    for (int i = 1; i <= count; ++i) OSTREL_REQUIRE(calls[i].name == "BDMap_PopPoints");
    OSTREL_REQUIRE(calls[calls.size() - 2].name == "BSMap_Stack2PolyLine");
    OSTREL_REQUIRE(calls.back().name == "OstrelShowField" && calls.back().arguments.size() == 1);
    OSTREL_REQUIRE(testing::IsValidJson(calls.back().arguments[0]));

    // The table: every point, or a simplified copy of more than it holds.
    const TrackView all = m.AllPoints();
    if (!m.logPoints.empty()) OSTREL_REQUIRE(m.logPoints.size() > static_cast<std::size_t>(kTrackCapacity));
    std::size_t next = 0;
    for (int i = 0; i < count; ++i) {
        const TrackPoint& shown = m.records.table.points[i];
        OSTREL_REQUIRE(IsPositionOnEarth(shown.latitude, shown.longitude));
        while (next < all.size() && !SamePlace(all[next], shown)) ++next;
        OSTREL_REQUIRE(next < all.size());
        ++next;
    }
    for (const TrackPoint& point : all) OSTREL_REQUIRE(IsPositionOnEarth(point.latitude, point.longitude));

    OSTREL_REQUIRE(m.pointTimes.empty() || m.pointTimes.size() == all.size());
    for (const std::optional<LocalDateTime>& time : m.pointTimes) {
        if (time) OSTREL_REQUIRE(FormatIso8601(*time, m.utcOffsetMinutes).has_value());
    }
    OSTREL_REQUIRE(strnlen(m.records.results.bytes, kResultsTextSize) < static_cast<std::size_t>(kResultsTextSize));
    OSTREL_REQUIRE(testing::IsValidUtf8(ResultsTextAsUtf8(m.records.results)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const Steer& steer = kSteers[input.ConsumeIntegral<std::uint8_t>() % std::size(kSteers)];
    const std::string bytes = steer.start + input.ConsumeRemainingBytesAsString();

    const std::string path = fuzzing::WriteInput(steer.name, bytes);

    // One value for every run, as the window keeps one.
    static LoadedMeasurement* m = new LoadedMeasurement;
    const std::string pathBefore = m->path;
    const LoadStatus statusBefore = m->state.status;
    RecordingPageDocument page;
    CountingDisplays displays;
    const ImportResult result = RunImport(path, [&page] { return &page; }, displays, *m);
    unlink(path.c_str());

    if (result.outcome == ImportOutcome::Read) {
        CheckRead(*m, page, displays.draws);
    } else {
        OSTREL_REQUIRE(result.outcome == ImportOutcome::Refused);
        OSTREL_REQUIRE(page.Calls().empty() && displays.draws == 0);
        OSTREL_REQUIRE(m->path == pathBefore && m->state.status == statusBefore);
        OSTREL_REQUIRE(!DescribeLoadFailure(result.load).empty());
    }
    return 0;
}
