// Reading what the real program writes about its window through
// OSTREL_TEST_REPORT (src/app/test_report.hpp describes the records), for
// the tests that start the program on a private display.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ostrel::testing {

class ChildProcess;

// The main window's caption.
inline constexpr const char* kMainTitle = "高精度北斗GPS测亩仪PC客户端";

// Waits, ten seconds at most, until the window manager's active window has
// this name; its window id, or "" when it never came.
std::string WaitForActiveWindowNamed(const std::string& name);

// Closes the program as a user does, with Escape in its main window, and
// waits for it to end. False, with the reason, when the window is not
// active, the program outlives `timeoutMs` or ends with a failure.
bool CloseWithEscape(ChildProcess& program, int timeoutMs, std::string* reason);

// One report line cut at its tabs, the \t \n \r \\ escapes undone.
std::vector<std::string> SplitTabs(const std::string& line);

// The window's own description: records by kind, controls by id and order.
struct Report {
    std::map<std::string, std::vector<std::string>> records;  // first of each kind
    std::vector<std::vector<std::string>> controls;
    std::map<std::string, std::vector<std::string>> fonts;
    std::map<std::string, int> functions;

    int Number(const std::string& kind, size_t index) const {
        return std::stoi(records.at(kind).at(index));
    }
    const std::vector<std::string>* Control(int id) const {
        for (const auto& control : controls) {
            if (std::stoi(control[1]) == id) return &control;
        }
        return nullptr;
    }
};

// Reads a report; true when it is whole (it ends with its "done" line).
bool ReadReport(const std::filesystem::path& path, Report* report);

// Waits until the program has written a whole report at `path`, then reads
// it. False, with the reason, when the program ends first or `timeoutMs`
// passes.
bool WaitForReport(ChildProcess& program, const std::filesystem::path& path, int timeoutMs, Report* report,
                   std::string* reason);

// The map page's OstrelMapState(): the mode of the last reset, the BD-09
// points it took (latitude, longitude) in the order received, whether the
// polyline was drawn since that reset, and how many points it refused; the
// same points in the datum of the base map shown, that datum, the base map
// shown (empty for none) and the ones offered, the map's zoom, and the
// notice shown.
struct MapState {
    std::string mode;
    std::vector<std::pair<double, double>> received;
    bool drawn = false;
    int ignored = 0;
    std::vector<std::pair<double, double>> points;
    std::string datum;
    std::string source;
    std::vector<std::string> sources;
    int zoom = -1;
    std::string notice;
};

// Reads the fields above from the page's JSON; false when one is missing or
// malformed.
bool ParseMapState(const std::string& json, MapState* state);

}  // namespace ostrel::testing
