#include "window_report.hpp"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "run_process.hpp"
#include "text_checks.hpp"
#include "x_session.hpp"

namespace ostrel::testing {

namespace fs = std::filesystem;

std::string WaitForActiveWindowNamed(const std::string& name) {
    for (int i = 0; i < 200; ++i) {
        std::string active;
        if (RunCommand({"xdotool", "getactivewindow", "getwindowname"}, &active) && active == name + "\n") {
            std::string id;
            RunCommand({"xdotool", "getactivewindow"}, &id);
            return id;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
}

bool WaitForPopupMenu() {
    for (int i = 0; i < 250; ++i) {
        std::string windows;
        RunCommand({"xdotool", "search", "--onlyvisible", "--class", "ostrel"}, &windows);
        std::istringstream ids(windows);
        for (std::string id; std::getline(ids, id);) {
            std::string type;
            if (RunCommand({"xprop", "-id", id, "_NET_WM_WINDOW_TYPE"}, &type) &&
                type.find("_NET_WM_WINDOW_TYPE_POPUP_MENU") != std::string::npos) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool CloseWithEscape(ChildProcess& program, int timeoutMs, std::string* reason) {
    if (WaitForActiveWindowNamed(kMainTitle).empty()) {
        *reason = "the main window is not active";
        return false;
    }
    RunCommand({"xdotool", "key", "Escape"}, nullptr);
    int status = -1;
    if (!program.WaitForExit(timeoutMs, &status)) {
        *reason = "still running " + std::to_string(timeoutMs) + " ms after Escape";
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *reason = "ended with wait status " + std::to_string(status);
        return false;
    }
    return true;
}

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\t') {
            fields.push_back(field);
            field.clear();
        } else if (line[i] == '\\' && i + 1 < line.size()) {
            const char next = line[++i];
            field += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        } else {
            field += line[i];
        }
    }
    fields.push_back(field);
    return fields;
}

bool ReadReport(const fs::path& path, Report* report) {
    std::ifstream in(path);
    std::string line;
    bool done = false;
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = SplitTabs(line);
        if (fields[0] == "control") report->controls.push_back(fields);
        else if (fields[0] == "font") report->fonts[fields[1]] = fields;
        else if (fields[0] == "function") report->functions[fields[1]] = std::stoi(fields[2]);
        else if (fields[0] == "done") done = true;
        else report->records.emplace(fields[0], fields);
    }
    return done;
}

bool RequestReport(ChildProcess& program, const fs::path& path, int timeoutMs, Report* report, std::string* reason) {
    std::error_code ignored;
    fs::remove(path, ignored);
    kill(program.Pid(), SIGUSR2);
    return WaitForReport(program, path, timeoutMs, report, reason);
}

bool RequestReportShowing(ChildProcess& program, const fs::path& path, int settleMs, Report* report,
                          const std::function<bool(const Report&)>& shows, std::string* reason) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(settleMs);
    for (;;) {
        // Each report as long as the tests give a first one.
        if (!RequestReport(program, path, 40000, report, reason)) return false;
        if (shows(*report)) return true;
        if (std::chrono::steady_clock::now() >= deadline) {
            *reason = "the window did not show it within " + std::to_string(settleMs) + " ms";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::pair<int, int> CentreOf(const Report& report, int id) {
    const std::vector<std::string>* control = report.Control(id);
    if (!control || report.records.count("window") == 0) return {-1, -1};
    return {report.Number("window", 1) + std::stoi(control->at(4)) + std::stoi(control->at(6)) / 2,
            report.Number("window", 2) + std::stoi(control->at(5)) + std::stoi(control->at(7)) / 2};
}

bool DragFilesTo(const std::string& python, const std::string& dragSource, const std::vector<std::string>& paths,
                 std::pair<int, int> point, std::string* reason) {
    ChildProcess source;
    std::vector<std::string> argv = {python, dragSource};
    argv.insert(argv.end(), paths.begin(), paths.end());
    if (!source.Start(argv, {})) {
        *reason = "the drag source did not start";
        return false;
    }
    std::string window;
    for (int i = 0; i < 100 && window.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        RunCommand({"xdotool", "search", "--onlyvisible", "--name", "drag source"}, &window);
    }
    if (window.empty()) {
        *reason = "the drag source did not show";
        return false;
    }
    std::string geometry;
    RunCommand({"xdotool", "getwindowgeometry", "--shell", window.substr(0, window.find('\n'))}, &geometry);
    int sx = 0, sy = 0;
    std::sscanf(geometry.c_str() + geometry.find("X="), "X=%d", &sx);
    std::sscanf(geometry.c_str() + geometry.find("Y="), "Y=%d", &sy);
    const int fromX = sx + 40, fromY = sy + 30;
    RunCommand({"xdotool", "mousemove", std::to_string(fromX), std::to_string(fromY), "mousedown", "1"}, nullptr);
    for (int step = 1; step <= 20; ++step) {
        const int x = fromX + (point.first - fromX) * step / 20, y = fromY + (point.second - fromY) * step / 20;
        RunCommand({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    RunCommand({"xdotool", "mouseup", "1"}, nullptr);
    // The source ends once its drag has: the drop answered, or refused.
    int status = 0;
    if (!source.WaitForExit(10000, &status)) {
        *reason = "the drag did not end within 10 s of the drop";
        return false;
    }
    return true;
}

bool WaitForReport(ChildProcess& program, const fs::path& path, int timeoutMs, Report* report,
                   std::string* reason) {
    // The program writes the report aside and renames it: once the name
    // exists, the report is whole.
    for (int waited = 0; !fs::exists(path); waited += 20) {
        int status = 0;
        if (program.WaitForExit(0, &status)) {
            *reason = "the program ended (wait status " + std::to_string(status) + ") before writing its report";
            return false;
        }
        if (waited >= timeoutMs) {
            *reason = "no report after " + std::to_string(timeoutMs) + " ms";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    *report = Report();
    if (!ReadReport(path, report)) {
        *reason = "the report at " + path.string() + " has no \"done\" line";
        return false;
    }
    return true;
}

namespace {

// The text right after "key": in a JSON object written without blanks (as
// JSON.stringify writes it), the first one from `from` on; npos when the
// key is not there.
size_t ValueOf(const std::string& json, const char* key, size_t from = 0) {
    const std::string quoted = std::string("\"") + key + "\":";
    const size_t at = json.find(quoted, from);
    return at == std::string::npos ? at : at + quoted.size();
}

bool ParseNumber(const std::string& json, size_t& at, double* value) {
    const char* start = json.c_str() + at;
    char* end = nullptr;
    *value = std::strtod(start, &end);
    if (end == start) return false;
    at += static_cast<size_t>(end - start);
    return true;
}

bool Expect(const std::string& json, size_t& at, char c) {
    if (at >= json.size() || json[at] != c) return false;
    ++at;
    return true;
}

bool ParsePoints(const std::string& json, size_t at, std::vector<std::pair<double, double>>* points) {
    if (!Expect(json, at, '[')) return false;
    if (Expect(json, at, ']')) return true;
    do {
        std::pair<double, double> point;
        if (!Expect(json, at, '[') || !ParseNumber(json, at, &point.first) || !Expect(json, at, ',') ||
            !ParseNumber(json, at, &point.second) || !Expect(json, at, ']')) {
            return false;
        }
        points->push_back(point);
    } while (Expect(json, at, ','));
    return Expect(json, at, ']');
}

// A JSON string at `at` (its opening quote), escapes undone; false when it
// is not one.
bool ParseString(const std::string& json, size_t& at, std::string* text) {
    if (!Expect(json, at, '"')) return false;
    text->clear();
    while (at < json.size() && json[at] != '"') {
        if (json[at] == '\\' && at + 1 < json.size()) {
            const char next = json[++at];
            *text += next == 'n' ? '\n' : next == 't' ? '\t' : next;
        } else {
            *text += json[at];
        }
        ++at;
    }
    return Expect(json, at, '"');
}

// A JSON array of strings at `at`; false when it is not one.
bool ParseStrings(const std::string& json, size_t at, std::vector<std::string>* texts) {
    if (!Expect(json, at, '[')) return false;
    if (Expect(json, at, ']')) return true;
    std::string text;
    do {
        if (!ParseString(json, at, &text)) return false;
        texts->push_back(text);
    } while (Expect(json, at, ','));
    return Expect(json, at, ']');
}

bool ParseBoolean(const std::string& json, size_t at, bool* value) {
    if (at == std::string::npos) return false;
    *value = json.compare(at, 4, "true") == 0;
    return *value || json.compare(at, 5, "false") == 0;
}

bool ParseCount(const std::string& json, size_t at, int* count) {
    double value = 0;
    if (at == std::string::npos || !ParseNumber(json, at, &value)) return false;
    *count = static_cast<int>(value);
    return true;
}

// The field's editing keys, all or none.
bool ParseEditing(const std::string& json, size_t at, MapField* field) {
    const size_t pixels = ValueOf(json, "cornerPixels", at);
    if (ValueOf(json, "editable", at) == std::string::npos) return true;
    return ParseBoolean(json, ValueOf(json, "editable", at), &field->editable) &&
           ParseCount(json, ValueOf(json, "revision", at), &field->revision) &&
           ParseBoolean(json, ValueOf(json, "byHand", at), &field->byHand) &&
           ParseCount(json, ValueOf(json, "excludedMarks", at), &field->excludedMarks) &&
           pixels != std::string::npos && ParsePoints(json, pixels, &field->cornerPixels);
}

// The page's "field" object, its keys looked for inside it alone.
bool ParseField(const std::string& json, MapField* field) {
    const size_t at = ValueOf(json, "field");
    if (at == std::string::npos || json.compare(at, 1, "{") != 0) return false;
    const size_t labels = ValueOf(json, "labels", at), corners = ValueOf(json, "corners", at);
    return ParseBoolean(json, ValueOf(json, "shown", at), &field->shown) &&
           ParseBoolean(json, ValueOf(json, "fitted", at), &field->fitted) && labels != std::string::npos &&
           ParseStrings(json, labels, &field->labels) && corners != std::string::npos &&
           ParsePoints(json, corners, &field->corners) &&
           ParseCount(json, ValueOf(json, "removedMarks", at), &field->removedMarks) &&
           ParseCount(json, ValueOf(json, "refused", at), &field->refused) && ParseEditing(json, at, field);
}

// The fields the page added for its base maps; absent ones keep their
// defaults (a page without base maps has none of them).
void ParseBaseMapFields(const std::string& json, MapState* state) {
    size_t at = ValueOf(json, "points");
    if (at != std::string::npos) ParsePoints(json, at, &state->points);
    at = ValueOf(json, "datum");
    if (at != std::string::npos) ParseString(json, at, &state->datum);
    at = ValueOf(json, "source");
    if (at != std::string::npos) ParseString(json, at, &state->source);
    at = ValueOf(json, "notice");
    if (at != std::string::npos) ParseString(json, at, &state->notice);
    at = ValueOf(json, "focus");
    if (at != std::string::npos) ParseString(json, at, &state->focus);
    double zoom = -1;
    at = ValueOf(json, "zoom");
    if (at != std::string::npos && ParseNumber(json, at, &zoom)) state->zoom = static_cast<int>(zoom);
    at = ValueOf(json, "sources");
    if (at != std::string::npos) ParseStrings(json, at, &state->sources);
}

}  // namespace

bool ParseMapState(const std::string& json, MapState* state) {
    *state = MapState();
    size_t at = ValueOf(json, "mode");
    if (at == std::string::npos || !Expect(json, at, '"')) return false;
    const size_t close = json.find('"', at);
    if (close == std::string::npos) return false;
    state->mode = json.substr(at, close - at);

    at = ValueOf(json, "received");
    if (at == std::string::npos || !ParsePoints(json, at, &state->received)) return false;

    at = ValueOf(json, "drawn");
    if (at == std::string::npos) return false;
    if (json.compare(at, 4, "true") == 0) state->drawn = true;
    else if (json.compare(at, 5, "false") != 0) return false;

    at = ValueOf(json, "ignored");
    double ignored = 0;
    if (at == std::string::npos || !ParseNumber(json, at, &ignored)) return false;
    state->ignored = static_cast<int>(ignored);
    ParseBaseMapFields(json, state);
    return ParseField(json, &state->field);
}

namespace {

// The JSON string value of the first "key" from `at` on, `at` left after
// it; "" and npos when there is none.
std::string StringAfter(const std::string& json, const std::string& key, size_t& at) {
    at = json.find("\"" + key + "\":", at);
    if (at == std::string::npos) return {};
    at += key.size() + 3;
    return DecodeJsonString(json, at).value_or("");
}

// The WGS-84 corners inspect lists under "field", each an object with its
// latitude and longitude.
void ParseInspectedCorners(const std::string& json, Inspected* inspected) {
    size_t at = ValueOf(json, "field");
    at = at == std::string::npos ? at : ValueOf(json, "corners", at);
    const size_t end = at == std::string::npos ? at : json.find(']', at);
    while (at != std::string::npos && (at = ValueOf(json, "latitude", at)) < end) {
        std::pair<double, double> corner;
        if (!ParseNumber(json, at, &corner.first)) return;
        at = ValueOf(json, "longitude", at);
        if (at == std::string::npos || !ParseNumber(json, at, &corner.second)) return;
        inspected->fieldCorners.push_back(corner);
    }
}

// The argument of the OstrelShowField call among the page calls: a JSON
// text inside a script's string inside a JSON string.
void ParseInspectedFieldCall(const std::string& json, Inspected* inspected) {
    const std::string name = "OstrelShowField(";
    size_t at = ValueOf(json, "pageCalls");
    at = at == std::string::npos ? at : json.find("\"" + name, at);
    if (at == std::string::npos) return;
    const std::string call = DecodeJsonString(json, at).value_or("");
    size_t inCall = name.size();
    const std::string argument = DecodeJsonString(call, inCall).value_or("");
    std::vector<std::pair<double, double>> removed;
    const size_t removedAt = ValueOf(argument, "removed");
    if (removedAt == std::string::npos || !ParsePoints(argument, removedAt, &removed)) return;
    inspected->fieldCalled = true;
    inspected->fieldFitted = argument.rfind("{\"fitted\":true,", 0) == 0;
    inspected->removedSent = removed.size();
}

}  // namespace

bool InspectWithCli(const std::vector<std::string>& command, const std::string& file, Inspected* inspected,
                    std::string* reason) {
    std::vector<std::string> argv = command;
    argv.insert(argv.end(), {"inspect", "--json", file});
    const ProcessResult run = RunProcess(argv);
    *inspected = Inspected();
    if (run.exitCode != 0) {
        *reason = "ostrel-cli inspect --json ended with " + std::to_string(run.exitCode) + ": " + run.err;
        return false;
    }
    const std::string& json = run.out;
    size_t at = 0;
    inspected->results = StringAfter(json, "results", at);
    at = ValueOf(json, "field");
    inspected->fieldLines = at == std::string::npos ? std::string() : StringAfter(json, "lines", at);
    ParseInspectedCorners(json, inspected);
    for (at = 0;;) {
        std::pair<std::string, std::string> point;
        point.first = StringAfter(json, "bd09Latitude", at);
        if (at == std::string::npos) break;
        point.second = StringAfter(json, "bd09Longitude", at);
        inspected->mapTexts.push_back(point);
    }
    ParseInspectedFieldCall(json, inspected);
    if (ValueOf(json, "field") == std::string::npos || !inspected->fieldCalled) {
        *reason = "ostrel-cli inspect --json gave no field or no OstrelShowField call for " + file;
        return false;
    }
    return true;
}

std::string AsShown(std::string text) {
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;) text.erase(at, 1);
    return text;
}

}  // namespace ostrel::testing
