// The archive window's list without the window, at 20,000 rows: a filter
// keystroke (the shown rows recomputed), a sort by a figure and by date, the
// rows made from summary rows with their outlines simplified, and the map's
// call for 2,000 fields. bench/archive-window/run.sh times the same in the
// real window, the page's drawing included.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "archive_list.hpp"
#include "archive_map.hpp"
#include "archive_row.hpp"

namespace {

using namespace ostrel;

// A summary row as the device's area files give it, with a walked outline of
// `outlinePoints` points round a field some 100 m across.
SummaryRecord FieldRecord(int i, int outlinePoints) {
    SummaryRecord record;
    char text[96];
    std::snprintf(text, sizeof text, "/archive/village-%03d/season-%d/%s-面积测量2015年%02d月%02d日.nmea", i / 1000,
                  i / 100 % 10, i % 10 == 0 ? "plotA" : "plot", 1 + i % 12, 1 + i % 28);
    record.values[kFileColumn] = text;
    record.values[kStatusColumn] = "read";
    record.values[kKindColumn] = i % 4 == 0 ? "Vehicle" : "Area";
    std::snprintf(text, sizeof text, "2015-%02d-%02dT%02d:%02d:00+08:00", 1 + i % 12, 1 + i % 28, i / 60 % 24, i % 60);
    record.values[kStampColumn] = text;
    std::snprintf(text, sizeof text, "%.1f", 500.0 + (i * 7919) % 90000);
    record.values[kAreaM2Column] = text;
    record.values[kFieldAreaM2Column] = text;
    record.values[kPerimeterColumn] = "400.5";
    record.values[kEditedColumn] = "false";
    const double lat = 30.0 + (i % 100) * 0.05, lon = 110.0 + (i / 100) * 0.05;
    std::snprintf(text, sizeof text, "%.8f", lat);
    record.values[kCentroidLatitudeColumn] = text;
    std::snprintf(text, sizeof text, "%.8f", lon);
    record.values[kCentroidLongitudeColumn] = text;
    record.areaKind = true;
    for (int k = 0; k < outlinePoints; ++k) {
        const double a = 2 * M_PI * k / outlinePoints;
        record.outline.push_back({lat + 5e-4 * std::sin(a), lon + 5e-4 * std::cos(a) + 1e-6 * std::sin(9 * a)});
    }
    return record;
}

ArchiveList TwentyThousand() {
    std::vector<ArchiveRow> rows;
    rows.reserve(20000);
    for (int i = 0; i < 20000; ++i) rows.emplace_back(FieldRecord(i, 64));
    ArchiveList list;
    list.Add(std::move(rows));
    return list;
}

void BM_FilterKeystroke(benchmark::State& state) {
    ArchiveList list = TwentyThousand();
    const char* typed[] = {"p", "pl", "plo", "plot", "plota", "plot", "plo", "pl", "p", ""};
    std::size_t k = 0;
    for (auto _ : state) {
        ArchiveFilter filter;
        filter.name = typed[k++ % std::size(typed)];
        list.SetFilter(filter);
        benchmark::DoNotOptimize(list.ShownCount());
    }
}
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond);

void BM_SortByArea(benchmark::State& state) {
    ArchiveList list = TwentyThousand();
    bool up = true;
    for (auto _ : state) {
        list.SortBy(ArchiveColumn::AreaM2, up = !up);
        benchmark::DoNotOptimize(list.RowOfShown(0));
    }
}
BENCHMARK(BM_SortByArea)->Unit(benchmark::kMillisecond);

void BM_SortByDate(benchmark::State& state) {
    ArchiveList list = TwentyThousand();
    bool up = true;
    for (auto _ : state) {
        list.SortBy(ArchiveColumn::Date, up = !up);
        benchmark::DoNotOptimize(list.RowOfShown(0));
    }
}
BENCHMARK(BM_SortByDate)->Unit(benchmark::kMillisecond);

// A row from the summary's: its cells packed, its figures parsed, a
// 600-point outline brought down to 64.
void BM_RowOfRecord(benchmark::State& state) {
    const SummaryRecord record = FieldRecord(7, 600);
    for (auto _ : state) {
        ArchiveRow row(record);
        benchmark::DoNotOptimize(row.ring.data());
    }
}
BENCHMARK(BM_RowOfRecord)->Unit(benchmark::kMicrosecond);

void BM_MapCallOfTwoThousandFields(benchmark::State& state) {
    ArchiveList list = TwentyThousand();
    ArchiveFilter filter;
    filter.name = "plota";
    list.SetFilter(filter);
    for (auto _ : state) {
        const PageCall call = ShowArchiveCall(list);
        benchmark::DoNotOptimize(call.arguments.front().data());
    }
    state.counters["fields"] = static_cast<double>(list.ShownCount());
}
BENCHMARK(BM_MapCallOfTwoThousandFields)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
