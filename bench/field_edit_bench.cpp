// The edit of a field as the window works it, from the page's message to the
// figures shown, on a walk as long as a device's file holds (the 1.6 km by
// 0.9 km field field_bench walks round, with a fix a little less often than
// each second so that the walk fills the table's 3,600 points and no more):
//   - a corner dragged: the preview-move message read, the field of the
//     corners as dragged, and its lines for the results area;
//   - a corner let go: the move read and committed, the lines and the page's
//     call that draws the field; once with the edit saved beside the file
//     (each save written whole and synced, in a folder under /tmp) and once
//     for a measurement with no path, which saves nothing;
//   - fixes left out in a box and taken back again, each a fit of the walk.
// Every message is a text as the page posts it, made on the session's
// revision.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "field_edit_message.hpp"
#include "field_edit_session.hpp"
#include "field_lines.hpp"
#include "loaded_measurement.hpp"
#include "measurement_field.hpp"
#include "walked_fields.hpp"

namespace {

using namespace ostrel;
using namespace ostrel::testing;

const WalkedField& DeviceWalk() {
    static const WalkedField walk =
        WalkRound(Scaled(ShapeNamed("rectangle"), 15.8), WhiteNoise(0.35), 7, WalkPace{1.3, 0.9978});
    return walk;
}

// The walk as a device file's table holds it.
std::unique_ptr<LoadedMeasurement> DeviceMeasurement(const std::string& path) {
    auto measurement = std::make_unique<LoadedMeasurement>();
    measurement->path = path;
    measurement->kind = MeasurementKind::Area;
    TrackTable& table = measurement->records.table;
    const std::vector<TrackPoint>& points = DeviceWalk().points;
    // A walk cut short would be no ring round the field.
    if (points.size() > static_cast<std::size_t>(kTrackCapacity)) {
        std::fprintf(stderr, "field_edit_bench: a walk of %zu fixes does not fit the table\n", points.size());
        std::abort();
    }
    table.count = static_cast<std::int32_t>(points.size());
    std::copy(points.begin(), points.end(), table.points);
    return measurement;
}

// A folder the session saves into, removed with what it holds.
class SaveFolder {
public:
    SaveFolder() {
        char pattern[] = "/tmp/ostrel-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr) std::abort();
        m_path = pattern;
    }
    ~SaveFolder() {
        std::remove(MeasurementPath().append(".ostrel.json").c_str());
        rmdir(m_path.c_str());
    }
    std::string MeasurementPath() const { return m_path + "/面积测量2015年04月09日20时25分00秒.nmea"; }

private:
    std::string m_path;
};

FieldEditSession OpenSession(const LoadedMeasurement& measurement) {
    return FieldEditSession(measurement, FitMeasurementField(measurement), FieldEdit{}, EditFileState::None,
                            "Ostrel bench");
}

std::string MoveText(const char* verb, std::uint64_t revision, GeoPosition at) {
    char text[256];
    std::snprintf(text, sizeof text, "field-edit:{\"verb\":\"%s\",\"revision\":%llu,\"corner\":0,\"at\":[%.9f,%.9f]}",
                  verb, static_cast<unsigned long long>(revision), at.latitude, at.longitude);
    return text;
}

// The first corner and a place about a metre north-west of it, taken in turn
// so that every move changes the field.
struct TwoPlaces {
    explicit TwoPlaces(const FittedField& field) : home(field.corners.at(0)) {
        away = GeoPosition{home.latitude + 1e-5, home.longitude - 1e-5};
    }
    GeoPosition home, away;
};

void BM_PreviewMove(benchmark::State& state) {
    const std::unique_ptr<LoadedMeasurement> measurement = DeviceMeasurement("");
    FieldEditSession session = OpenSession(*measurement);
    const TwoPlaces places(session.Field());
    const std::string texts[2] = {MoveText("preview-move", 0, places.away), MoveText("preview-move", 0, places.home)};
    std::size_t turn = 0;
    for (auto _ : state) {
        const EditMessageRead read = ReadEditMessage(texts[turn++ & 1]);
        const EditStep step = session.Apply(*read.message);
        if (step.kind != EditStep::Kind::Previewed || !step.preview.byHand) {
            state.SkipWithError("the drag was not previewed");
            break;
        }
        const std::string lines = FieldResultsLines(step.preview);
        benchmark::DoNotOptimize(lines.data());
    }
    state.counters["fixes"] = measurement->records.table.count;
}
BENCHMARK(BM_PreviewMove)->Unit(benchmark::kMicrosecond);

void MoveOf(benchmark::State& state, const LoadedMeasurement& measurement) {
    FieldEditSession session = OpenSession(measurement);
    const TwoPlaces places(session.Field());
    std::size_t turn = 0;
    for (auto _ : state) {
        const std::string text = MoveText("move", session.Revision(), turn++ & 1 ? places.home : places.away);
        const EditMessageRead read = ReadEditMessage(text);
        const EditStep step = session.Apply(*read.message);
        if (step.kind != EditStep::Kind::Changed || !step.saved) {
            state.SkipWithError("the move was not taken or not saved");
            break;
        }
        const std::string lines = FieldResultsLines(session.Field());
        const PageCall call = session.FieldCall();
        benchmark::DoNotOptimize(lines.data());
        benchmark::DoNotOptimize(call.arguments.data());
    }
}

void BM_MoveSaved(benchmark::State& state) {
    const SaveFolder folder;
    const std::unique_ptr<LoadedMeasurement> measurement = DeviceMeasurement(folder.MeasurementPath());
    MoveOf(state, *measurement);
}
BENCHMARK(BM_MoveSaved)->Unit(benchmark::kMicrosecond);

void BM_MoveUnsaved(benchmark::State& state) {
    const std::unique_ptr<LoadedMeasurement> measurement = DeviceMeasurement("");
    MoveOf(state, *measurement);
}
BENCHMARK(BM_MoveUnsaved)->Unit(benchmark::kMicrosecond);

// A box over some fifty fixes along a side: left out by one message, taken
// back by the next, each a fit of the rest of the walk. Nothing is saved.
void BM_LeaveOut(benchmark::State& state) {
    const std::unique_ptr<LoadedMeasurement> measurement = DeviceMeasurement("");
    FieldEditSession session = OpenSession(*measurement);
    GeoBox box{90.0, 180.0, -90.0, -180.0};
    for (int i = 300; i < 350; ++i) {
        const TrackPoint& p = measurement->records.table.points[i];
        box = GeoBox{std::min(box.south, p.latitude), std::min(box.west, p.longitude),
                     std::max(box.north, p.latitude), std::max(box.east, p.longitude)};
    }
    int inBox = 0;
    for (int i = 0; i < measurement->records.table.count; ++i) {
        const TrackPoint& p = measurement->records.table.points[i];
        if (box.Holds(p.latitude, p.longitude)) ++inBox;
    }
    for (auto _ : state) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "field-edit:{\"verb\":\"leave-out\",\"revision\":%llu,\"box\":[%.9f,%.9f,%.9f,%.9f]}",
                      static_cast<unsigned long long>(session.Revision()), box.south, box.west, box.north, box.east);
        const EditMessageRead read = ReadEditMessage(text);
        const EditStep step = session.Apply(*read.message);
        if (step.kind != EditStep::Kind::Changed) {
            state.SkipWithError("the box left nothing out");
            break;
        }
        const std::string lines = FieldResultsLines(session.Field());
        const PageCall call = session.FieldCall();
        benchmark::DoNotOptimize(lines.data());
        benchmark::DoNotOptimize(call.arguments.data());
    }
    state.counters["left_out"] = inBox;
}
BENCHMARK(BM_LeaveOut)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
