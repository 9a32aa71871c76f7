// How long the import's page calls take in the real web view: 3600 points
// (the table's capacity) handed one call at a time and all in one batch.
// Not a test; run build/tests/app/page_call_timing and read the numbers.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "explorer.hpp"
#include "file_url.hpp"
#include "fixed_text.hpp"
#include "map_datum.hpp"
#include "measurement.hpp"
#include "web_page.hpp"
#include "x_session.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Conversion to the map datum and formatting to six decimals happen here, before any clock starts,
// so the timings in TimeImport leave them out. Each call carries exactly two arguments, latitude
// first.
std::vector<ostrel::PageCall> PointCalls(int count) {
    std::vector<ostrel::PageCall> calls;
    for (int i = 0; i < count; ++i) {
        // A walk round a field near Wuhan, about a metre a step.
        const double latitude = 30.0 + 1e-5 * (i % 900);
        // Integer division starts a new column every 900 points: i = 899 gives 30.00899, 114.0,
        // and i = 900 goes back to 30.0 at 114.00001.
        const double longitude = 114.0 + 1e-5 * (i / 900);
        double lat = 0, lon = 0;
        ostrel::ConvertToMapDatum(latitude, longitude, lat, lon);
        char latstr[ostrel::kFixedTextSize], lonstr[ostrel::kFixedTextSize];
        ostrel::FormatFixed6(lat, latstr);
        ostrel::FormatFixed6(lon, lonstr);
        calls.push_back({"BDMap_PopPoints", {latstr, lonstr}});
    }
    return calls;
}

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One import's calls: reset, the points, the polyline.
double TimeImport(ostrel::PageDocument* document, const std::vector<ostrel::PageCall>& calls, bool batched) {
    // The clock starts before the CWebPage is made and attached, so each figure also includes that
    // setup, the reset and the polyline call.
    const Clock::time_point start = Clock::now();
    ostrel::CWebPage web;
    web.AttachDocument(document);
    web.RunPageFunction("BDMap_Rst", "0");
    if (batched) {
        web.RunPageFunctions(calls);
    } else {
        for (const ostrel::PageCall& call : calls) {
            // Indexes both arguments unchecked, so every call in the list must hold at least two.
            web.RunPageFunction(call.name, call.arguments[0], call.arguments[1]);
        }
    }
    web.RunPageFunction("BSMap_Stack2PolyLine");
    return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
    ostrel_test::XSession display;
    std::string reason;
    // The private display has to be up before wxEntryStart, which connects to a display.
    if (!display.Start(&reason)) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        return 1;
    }
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) return 1;
    // SetActiveTarget hands back the previous log target, which the caller then owns and must
    // delete.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    // Stays 1 unless the page loads and all three timings run.
    int status = 1;
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "timing", wxDefaultPosition, wxSize(700, 520));
        ostrel::CExplorer1 explorer;
        if (explorer.Create(frame, 1001, wxRect(0, 0, 640, 480))) {
            frame->Show();
            explorer.GoToAddress(ostrel::FileUrlOf(OSTREL_PAGE));
            if (explorer.WaitUntilLoaded(30000)) {
                const std::vector<ostrel::PageCall> calls = PointCalls(ostrel::kTrackCapacity);
                // Batches run before and after the single calls, so a gap between the first and
                // third figures shows warm-up or order effects.
                for (const bool batched : {true, false, true}) {
                    std::printf("%zu points, %s: %.3f s\n", calls.size(),
                                batched ? "one evaluation for all points" : "one call per point",
                                TimeImport(explorer.DocumentDispatch(), calls, batched));
                }
                status = 0;
            }
        }
        // Destroy defers a top-level window's deletion, so the explorer leaves scope first and
        // wxEntryCleanup deletes the frame.
        frame->Destroy();
    }
    wxEntryCleanup();
    return status;
}
