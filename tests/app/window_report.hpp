// Reading what the real program writes about its window through
// OSTREL_TEST_REPORT (src/app/test_report.hpp describes the records), for
// the tests that start the program on a private display.
#pragma once

#include <filesystem>
#include <functional>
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

// Waits, five seconds at most, until a menu the program popped up is on the
// screen, so that keys typed next go to it; false when none came.
bool WaitForPopupMenu();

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

// Asks the running program for a report of its window as it stands now
// (SIGUSR2) and waits for it, as WaitForReport does.
bool RequestReport(ChildProcess& program, const std::filesystem::path& path, int timeoutMs, Report* report,
                   std::string* reason);

// Asks for reports, as RequestReport does, until one shows what `shows`
// looks for, for `settleMs` at most: the window answers a key or a click in
// its own time. False, with the reason, when a report could not be had or
// none showed it; the last report is then the one left in `report`.
bool RequestReportShowing(ChildProcess& program, const std::filesystem::path& path, int settleMs, Report* report,
                          const std::function<bool(const Report&)>& shows, std::string* reason);

// The screen point at the middle of a control of the report (its id), or
// (-1, -1) when the report has no such control.
std::pair<int, int> CentreOf(const Report& report, int id);

// Drags the files from a drag source of another program (drag_source.py,
// run by `python`) to the screen point, in steps as a hand moves, drops
// them there and waits until the drop has been answered. False, with the
// reason, when the drag source did not show or its drag never ended.
bool DragFilesTo(const std::string& python, const std::string& dragSource, const std::vector<std::string>& paths,
                 std::pair<int, int> point, std::string* reason);

// Waits until the program has written a whole report at `path`, then reads
// it. False, with the reason, when the program ends first or `timeoutMs`
// passes.
bool WaitForReport(ChildProcess& program, const std::filesystem::path& path, int timeoutMs, Report* report,
                   std::string* reason);

// The field the page draws over the walk (OstrelShowField): whether it was
// given one since the reset and whether that one was fitted, the names of
// its corners and the corners in the datum of the base map shown, how many
// removed fixes it marks, and how many calls it refused since the reset.
struct MapField {
    bool shown = false;
    bool fitted = false;
    std::vector<std::string> labels;
    std::vector<std::pair<double, double>> corners;
    int removedMarks = -1;
    int refused = -1;
    // Its editing, where the page reports it: the corners can be dragged,
    // the program's number of this state of the field, whether the corners
    // were placed by hand, how many fixes the user left out, and the
    // corners' handles on the page (CSS pixels of the web view).
    bool editable = false;
    int revision = -1;
    bool byHand = false;
    int excludedMarks = -1;
    std::vector<std::pair<double, double>> cornerPixels;
};

// The map page's OstrelMapState(): the mode of the last reset, the BD-09
// points it took (latitude, longitude) in the order received, whether the
// polyline was drawn since that reset, and how many points it refused; the
// same points in the datum of the base map shown, that datum, the base map
// shown (empty for none) and the ones offered, the map's zoom, the notice
// shown, the element that has the keyboard, and the field.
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
    std::string focus;  // the id of the page's element that has the keyboard, "" for none
    MapField field;
};

// Reads the fields above from the page's JSON; false when one is missing or
// malformed.
bool ParseMapState(const std::string& json, MapState* state);

// What `ostrel-cli inspect --json` says the import road makes of a file:
// the BD-09 texts the page is told for the walk (latitude first, in file
// order), the device's results text, Ostrel's lines about the field, the
// fitted corners (WGS-84), and the field as OstrelShowField is told it.
struct Inspected {
    std::vector<std::pair<std::string, std::string>> mapTexts;
    std::string results;
    std::string fieldLines;
    std::vector<std::pair<double, double>> fieldCorners;
    bool fieldCalled = false;  // the field's page call was made
    bool fieldFitted = false;
    size_t removedSent = 0;    // the removed fixes in that call
};

// Runs `command` (ostrel-cli, with whatever runs it) with "inspect --json
// FILE"; false, with the reason, when it fails or says less than above.
bool InspectWithCli(const std::vector<std::string>& command, const std::string& file, Inspected* inspected,
                    std::string* reason);

// The results area draws CR LF as one line break.
std::string AsShown(std::string text);

}  // namespace ostrel::testing
