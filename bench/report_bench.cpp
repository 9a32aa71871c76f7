// The field report: a PDF of many measurements with no base map, and the
// bytes each page takes without a map picture. Run (built with
// -DOSTREL_BENCH=ON): build/bench/report_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "report_document.hpp"
#include "report_pdf.hpp"

namespace {

using ostrel::ReportMeasurement;
using ostrel::TrackPoint;

constexpr int kPointsPerTrack = 3600;  // the device's capacity

// Metres east and north of a place near Wuhan, as degrees.
TrackPoint Near(double east, double north) {
    constexpr double kMetresPerDegree = 111320.0;
    return TrackPoint{114.31 + east / (kMetresPerDegree * std::cos(30.52 * M_PI / 180.0)),
                      30.52 + north / kMetresPerDegree, 0};
}

// Every other measurement a field walked round with a wandering receiver
// error, the rest a winding vehicle track, each of 3,600 points.
ReportMeasurement Synthetic(int index) {
    std::mt19937 generator(static_cast<unsigned>(index));
    const auto noise = [&] { return (generator() / 4294967295.0 - 0.5) * 0.2; };
    ReportMeasurement m;
    m.fileName = "面积测量2024年05月01日08时" + std::to_string(index / 60) + "分" + std::to_string(index % 60) + "秒.nmea";
    m.timeText = "2024-05-01 08:00:00";
    m.isAreaKind = index % 2 == 0;
    m.kindWord = m.isAreaKind ? "面积" : "车载";
    const double width = 300.0 + index, height = 150.0;
    const double perimeter = 2.0 * (width + height);
    for (int i = 0; i < kPointsPerTrack; ++i) {
        const double t = static_cast<double>(i) / kPointsPerTrack;
        if (m.isAreaKind) {
            double s = t * perimeter, east = 0.0, north = 0.0;
            if (s < width) east = s;
            else if ((s -= width) < height) east = width, north = s;
            else if ((s -= height) < width) east = width - s, north = height;
            else north = height - (s - width);
            m.points.push_back(Near(east + noise(), north + noise()));
        } else {
            m.points.push_back(Near(2000.0 * t + noise(), 300.0 * std::sin(t * 9.0) + noise()));
        }
    }
    m.device.areaSquareMetres = width * height;
    m.device.trackLength = perimeter;
    m.ours.areaSquareMetres = width * height * 1.0001;
    m.ours.perimeter = perimeter;
    m.ours.trackLength = perimeter;
    m.ours.straightDistance = 1.0;
    m.ours.areaDifference = 1e-4;
    return m;
}

void ReportOf200Measurements(benchmark::State& state) {
    std::vector<ReportMeasurement> measurements;
    for (int i = 0; i < 200; ++i) measurements.push_back(Synthetic(i));
    char folder[] = "/tmp/ostrel-report-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/report.pdf";
    int pages = 0;
    for (auto _ : state) {
        std::string error;
        if (!ostrel::WriteReportPdf(path, measurements, ostrel::ReportOptions{}, nullptr, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        pages = ostrel::ReportDocument(measurements, ostrel::ReportOptions{}).PageCount();
    }
    struct stat written {};
    stat(path.c_str(), &written);
    state.counters["pages"] = pages;
    state.counters["bytes_per_page"] = pages > 0 ? static_cast<double>(written.st_size) / pages : 0.0;
    state.counters["file_MB"] = static_cast<double>(written.st_size) / 1e6;
    unlink(path.c_str());
    rmdir(folder);
}
BENCHMARK(ReportOf200Measurements)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// One page of one field, to see where the time of a page goes.
void ReportOfOneField(benchmark::State& state) {
    const std::vector<ReportMeasurement> measurements = {Synthetic(0)};
    char folder[] = "/tmp/ostrel-report-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/report.pdf";
    for (auto _ : state) {
        std::string error;
        if (!ostrel::WriteReportPdf(path, measurements, ostrel::ReportOptions{}, nullptr, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    unlink(path.c_str());
    rmdir(folder);
}
BENCHMARK(ReportOfOneField)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
