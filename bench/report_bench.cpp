// The field report: a PDF of many measurements with no base map, and the
// bytes each page takes without a map picture; the library alone, and
// `ostrel-cli report` over a folder of 200 device files, loading included.
// Run (built with -DOSTREL_BENCH=ON):
//   build/bench/report_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "report_document.hpp"
#include "load_measurement.hpp"
#include "report_of_measurement.hpp"
#include "report_pdf.hpp"
#include "text_encoding.hpp"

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
// error, the rest a winding vehicle track, each of 3,600 points, with the
// field fitted to it.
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
    m.ours.areaVsDevice = 1e-4;
    // Fitted as the report road fits a loaded walk, outside what is timed.
    ostrel::Walk walk;
    walk.points = ostrel::TrackView(m.points.data(), m.points.size());
    walk.outline = m.isAreaKind;
    m.field = ostrel::FitField(walk);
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
        const ostrel::Outcome written = ostrel::WriteReportPdf(path, measurements, ostrel::ReportOptions{}, nullptr);
        if (!written) {
            state.SkipWithError(written.Line().c_str());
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

// One page of one field, to see where the time of a page goes, and what a
// file of one page weighs without a map picture (its fonts' subsets whole).
void ReportOfOneField(benchmark::State& state) {
    const std::vector<ReportMeasurement> measurements = {Synthetic(0)};
    char folder[] = "/tmp/ostrel-report-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/report.pdf";
    for (auto _ : state) {
        const ostrel::Outcome written = ostrel::WriteReportPdf(path, measurements, ostrel::ReportOptions{}, nullptr);
        if (!written) {
            state.SkipWithError(written.Line().c_str());
            break;
        }
    }
    struct stat written {};
    stat(path.c_str(), &written);
    state.counters["file_kB"] = static_cast<double>(written.st_size) / 1e3;
    unlink(path.c_str());
    rmdir(folder);
}
BENCHMARK(ReportOfOneField)->Unit(benchmark::kMillisecond)->UseRealTime();

// The measurements of Synthetic written as the device writes its files (GBK
// name and text, CRLF), with its result lines.
void WriteDeviceFiles(const std::string& folder, int count) {
    for (int i = 0; i < count; ++i) {
        const ReportMeasurement m = Synthetic(i);
        char name[128];
        std::snprintf(name, sizeof name, "%s测量2024年05月01日%02d时%02d分%02d秒.nmea", m.kindWord.c_str(), 8 + i / 3600,
                      (i / 60) % 60, i % 60);
        std::string text;
        for (std::size_t p = 0; p < m.points.size(); ++p) {
            char line[96];
            std::snprintf(line, sizeof line, "2024-05-01,%02zu:%02zu:%02zu,%.7f,%.7f\r\n", 8 + p / 3600, (p / 60) % 60,
                          p % 60, m.points[p].latitude, m.points[p].longitude);
            text += line;
        }
        char results[128];
        std::snprintf(results, sizeof results, "面积: %.2f平方米(%.2f亩)\r\n曲线: %.2fm\r\n", *m.device.areaSquareMetres,
                      *m.device.areaSquareMetres / 666.6667, *m.device.trackLength);
        text += results;
        std::ofstream(folder + "/" + name, std::ios::binary) << ostrel::Utf8ToGbk(text);
    }
}

// ostrel-cli report of a folder of 200 files of 3,600 points, no base map:
// from the command to the PDF renamed into place.
void ReportCommandOf200Files(benchmark::State& state) {
    char folder[] = "/tmp/ostrel-report-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string fields = std::string(folder) + "/fields", pdf = std::string(folder) + "/report.pdf";
    std::filesystem::create_directory(fields);
    WriteDeviceFiles(fields, 200);
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            // Its progress lines are not the benchmark's output.
            if (std::freopen("/dev/null", "w", stderr) == nullptr) _exit(126);
            execl(OSTREL_CLI, OSTREL_CLI, "report", fields.c_str(), "-o", pdf.c_str(), "--map", "none",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("ostrel-cli report failed");
            break;
        }
    }
    // The pages of the files as the command reads them.
    std::vector<ReportMeasurement> measurements;
    auto loaded = std::make_unique<ostrel::LoadedMeasurement>();
    for (const auto& entry : std::filesystem::directory_iterator(fields)) {
        if (ostrel::LoadMeasurement(entry.path().string(), *loaded).status == ostrel::LoadStatus::Loaded) {
            measurements.push_back(ostrel::ReportOfMeasurement(*loaded));
        }
    }
    const int pages = ostrel::ReportDocument(measurements, ostrel::ReportOptions{}).PageCount();
    std::error_code failure;
    const double bytes = static_cast<double>(std::filesystem::file_size(pdf, failure));
    state.counters["pages"] = pages;
    state.counters["bytes_per_page"] = bytes / pages;
    state.counters["file_MB"] = bytes / 1e6;
    std::filesystem::remove_all(folder, failure);
}
BENCHMARK(ReportCommandOf200Files)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
