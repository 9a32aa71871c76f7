// How long the import's page calls take in the real web view: 3600 points
// (the table's capacity) handed one call at a time and all in one batch, and
// where the batch's time goes. Not a test; run
//   build-bench/bench/page_call_timing [runs]
// and read the medians (default 7 runs; the one-call-per-point import is
// timed on fewer runs, as each takes seconds).
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "webkit_explorer.hpp"
#include "file_url.hpp"
#include "fixed_text.hpp"
#include "json_text.hpp"
#include "map_datum.hpp"
#include "measurement.hpp"
#include "web_page.hpp"
#include "x_session.hpp"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<ostrel::PageCall> PointCalls(int count, const char* name) {
    std::vector<ostrel::PageCall> calls;
    for (int i = 0; i < count; ++i) {
        // A walk round a field near Wuhan, about a metre a step.
        const double latitude = 30.0 + 1e-5 * (i % 900);
        const double longitude = 114.0 + 1e-5 * (i / 900);
        double lat = 0, lon = 0;
        ostrel::ConvertToMapDatum(latitude, longitude, lat, lon);
        char latstr[ostrel::kFixedTextSize], lonstr[ostrel::kFixedTextSize];
        ostrel::FormatFixed6(lat, latstr);
        ostrel::FormatFixed6(lon, lonstr);
        calls.push_back({name, {latstr, lonstr}});
    }
    return calls;
}

double Milliseconds(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Median, least and greatest of `runs` timings, in milliseconds.
void Report(const char* what, int runs, const std::function<double()>& time) {
    std::vector<double> values;
    for (int i = 0; i < runs; ++i) values.push_back(time());
    std::printf("%-58s median %8.1f ms  (min %.1f, max %.1f, %d runs)\n", what, Median(values),
                *std::min_element(values.begin(), values.end()), *std::max_element(values.begin(), values.end()),
                runs);
    std::fflush(stdout);
}

// One import's calls: reset, the points, the polyline.
double TimeImport(ostrel::PageDocument* document, const std::vector<ostrel::PageCall>& calls, bool batched) {
    const Clock::time_point start = Clock::now();
    ostrel::CWebPage web;
    web.AttachDocument(document);
    web.RunPageFunction("BDMap_Rst", "0");
    if (batched) {
        web.RunPageFunctions(calls);
    } else {
        for (const ostrel::PageCall& call : calls) {
            web.RunPageFunction(call.name, call.arguments[0], call.arguments[1]);
        }
    }
    web.RunPageFunction("BSMap_Stack2PolyLine");
    return Milliseconds(start);
}

// The page's own work, timed inside the page with the delivery left out: the
// same argument texts, handed to BDMap_PopPoints by a loop in the page, and
// the drawing. Gives "pop draw" in milliseconds.
std::string PageOwnWork(ostrel::WebViewPageDocument* document, const std::vector<ostrel::PageCall>& calls) {
    std::string points = "[";
    for (size_t i = 0; i < calls.size(); ++i) {
        if (i) points += ',';
        points += ostrel::JsonString(calls[i].arguments[0], ostrel::JsonTextMode::Script) + ',' +
                  ostrel::JsonString(calls[i].arguments[1], ostrel::JsonTextMode::Script);
    }
    points += ']';
    const std::string script =
        "(function (p) {"
        "  BDMap_Rst('0');"
        "  var t0 = performance.now();"
        "  for (var i = 0; i < p.length; i += 2) BDMap_PopPoints(p[i], p[i + 1]);"
        "  var t1 = performance.now();"
        "  BSMap_Stack2PolyLine();"
        "  var t2 = performance.now();"
        "  return (t1 - t0) + ' ' + (t2 - t1);"
        "})(" + points + ")";
    std::string answer;
    if (!document->Evaluate(script, &answer)) return "0 0";
    return answer;
}

void TimeAll(ostrel::WebKitExplorer& explorer, int runs) {
    ostrel::PageDocument* document = explorer.DocumentDispatch();
    const std::vector<ostrel::PageCall> calls = PointCalls(ostrel::kTrackCapacity, "BDMap_PopPoints");
    const std::vector<ostrel::PageCall> idle = PointCalls(ostrel::kTrackCapacity, "OstrelTimingIdle");
    explorer.Document()->Evaluate("window.OstrelTimingIdle = function (a, b) {}; 'ok'", nullptr);

    TimeImport(document, calls, true);  // the engine's first compilation is not the import's
    Report("import, 3600 points in one evaluation", runs, [&] { return TimeImport(document, calls, true); });
    Report("  of which: 3600 calls of an empty page function", runs, [&] {
        const Clock::time_point start = Clock::now();
        ostrel::CWebPage web;
        web.AttachDocument(document);
        web.RunPageFunctions(idle);
        return Milliseconds(start);
    });
    std::vector<double> pops, draws;
    for (int i = 0; i < runs; ++i) {
        double pop = 0, draw = 0;
        std::sscanf(PageOwnWork(explorer.Document(), calls).c_str(), "%lf %lf", &pop, &draw);
        pops.push_back(pop);
        draws.push_back(draw);
    }
    Report("  of which: the page's 3600 BDMap_PopPoints (timed in page)", runs,
           [&, i = 0]() mutable { return pops[i++]; });
    Report("  of which: the page's BSMap_Stack2PolyLine (timed in page)", runs,
           [&, i = 0]() mutable { return draws[i++]; });
    Report("import, one call per point", std::max(1, runs / 2),
           [&] { return TimeImport(document, calls, false); });
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    ostrel::testing::XSession display;
    std::string reason;
    if (!display.Start(&reason)) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        return 1;
    }
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) return 1;
    delete wxLog::SetActiveTarget(new wxLogStderr);
    int status = 1;
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "timing", wxDefaultPosition, wxSize(700, 520));
        ostrel::WebKitExplorer explorer;
        if (explorer.Create(frame, 1001, wxRect(0, 0, 640, 480))) {
            frame->Show();
            explorer.GoToAddress(ostrel::testing::FileUrlOf(OSTREL_PAGE));
            if (explorer.WaitUntilLoaded(30000)) {
                TimeAll(explorer, runs);
                status = 0;
            }
        }
        frame->Destroy();
    }
    wxEntryCleanup();
    return status;
}
