#include "window_report.hpp"

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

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
// JSON.stringify writes it); npos when the key is not there.
size_t ValueOf(const std::string& json, const char* key) {
    const std::string quoted = std::string("\"") + key + "\":";
    const size_t at = json.find(quoted);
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
    double zoom = -1;
    at = ValueOf(json, "zoom");
    if (at != std::string::npos && ParseNumber(json, at, &zoom)) state->zoom = static_cast<int>(zoom);
    at = ValueOf(json, "sources");
    if (at != std::string::npos && Expect(json, at, '[') && !Expect(json, at, ']')) {
        std::string id;
        while (ParseString(json, at, &id)) {
            state->sources.push_back(id);
            if (!Expect(json, at, ',')) break;
        }
    }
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
    return true;
}

}  // namespace ostrel::testing
