// Long runs of the real main window, in this process on the display it is
// given (bench/long-run/run.sh gives it a private Xvfb with a window
// manager): the same 3,600-point file imported again and again through
// ImportFile, the window picture saved again and again through
// SaveWindowPicture, with the time of each and the memory before and after.
// Not a test: it prints figures and fails only when the window cannot be
// made or an import does not read its file.
//
//   long_run [--imports N] [--saves N]      (defaults: 1000 and 100)
#include <glib.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program_folder.hpp"
#include "font_aliases.hpp"
#include "ostreldlg.hpp"
#include "text_encoding.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Handles what the toolkit and the web view have queued, without waiting.
void Drain() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

// VmRSS of a process in kB; 0 when it cannot be read.
long ResidentKb(const std::string& pid) {
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return 0;
}

// The web view draws the map in processes of its own: their memory is the
// page's, and a track that leaks would leak there.
long ChildrenResidentKb() {
    std::ifstream children("/proc/self/task/" + std::to_string(getpid()) + "/children");
    long total = 0;
    std::string pid;
    while (children >> pid) total += ResidentKb(pid);
    return total;
}

void PrintMemory(const char* when) {
    std::printf("%-34s  rss %7ld kB   web view processes %7ld kB\n", when, ResidentKb("self"),
                ChildrenResidentKb());
}

struct Spread {
    double median, min, max;
};

Spread SpreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

// Seconds since the process started, from the kernel's start time of it.
double SecondsSinceProcessStart() {
    std::ifstream statFile("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    // Field 22, counted after the command name's closing parenthesis.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i) fields >> field;
    double uptime = 0;
    std::ifstream("/proc/uptime") >> uptime;
    return uptime - std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// An area measurement of 3,600 points (the track table's size): a field's
// outline walked once around, one point a second, then the device's results.
std::string WriteTrackFile(const std::string& folder) {
    const std::string path = folder + "/面积测量2015年04月09日20时25分00秒.nmea";
    std::ofstream out(path, std::ios::binary);
    const int points = 3600, side = points / 4;
    for (int i = 0; i < points; ++i) {
        const int leg = i / side, step = i % side;
        const double t = static_cast<double>(step) / side;
        const double north[] = {t, 1.0, 1.0 - t, 0.0};
        const double east[] = {0.0, t, 1.0, 1.0 - t};
        const int clock = 20 * 3600 + 25 * 60 + i + 1;  // one second after the stamp, and on
        char line[96];
        std::snprintf(line, sizeof line, "2015-04-09,%02d:%02d:%02d,%.7f,%.7f\r\n", clock / 3600, clock / 60 % 60,
                      clock % 60, 30.52 + 0.002 * north[leg], 114.31 + 0.002 * east[leg]);
        out << line;
    }
    out << ostrel::Utf8ToGbk("面积: 43012.88平方米(64.52亩)\r\n曲线: 843.21m\r\n");
    return path;
}

int Fail(const char* what) {
    std::fprintf(stderr, "long_run: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    int imports = 1000, saves = 100;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--imports") == 0) imports = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--saves") == 0) saves = std::max(0, std::atoi(argv[i + 1]));
    }
    ostrel::LoadFontAliases(ostrel::ExecutableFolder() + "res/fonts/ostrel-fonts.conf");
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) return Fail("no display (run it through run.sh)");
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxInitAllImageHandlers();

    char pattern[] = "/tmp/ostrel-long-run-XXXXXX";
    if (!mkdtemp(pattern)) return Fail("no temporary folder");
    const std::string folder = pattern;
    const std::string track = WriteTrackFile(folder);

    auto* window = new ostrel::COstrelDlg;
    if (!window->Create()) return Fail("the main window could not be made");
    window->Show();
    if (!window->Explorer().WaitUntilLoaded(30000)) return Fail("the map page did not load");
    Drain();
    std::printf("start-up, process start to window shown with its page loaded: %.0f ms\n",
                SecondsSinceProcessStart() * 1000);

    std::printf("\n(a) %d imports of a 3,600-point file through ImportFile\n", imports);
    PrintMemory("before the first import");
    std::vector<double> importMs;
    for (int i = 0; i < imports; ++i) {
        const Clock::time_point start = Clock::now();
        const ostrel::ImportOutcome outcome = window->ImportFile(track).outcome;
        window->Update();  // the plot and the results painted
        importMs.push_back(MillisecondsSince(start));
        if (outcome != ostrel::ImportOutcome::Read || window->CurrentMeasurement().records.table.count != 3600) {
            return Fail("an import did not read its 3,600 points");
        }
        Drain();
        if (i == 0) PrintMemory("after the first import");
    }
    PrintMemory("after the last import");
    const Spread imported = SpreadOf(importMs);
    std::printf("time per import: median %.1f ms, min %.1f ms, max %.1f ms\n", imported.median, imported.min,
                imported.max);
    std::printf("\n(c) one import end to end (path to plot drawn, polyline done, results shown)\n");
    std::printf("first import: %.1f ms; median of all: %.1f ms\n", importMs.front(), imported.median);

    if (saves > 0) {
        std::printf("\n(b) %d window pictures through SaveWindowPicture (1 s pause each)\n", saves);
        PrintMemory("before the first save");
        const wxString picture = wxString::FromUTF8(folder + "/window.bmp");
        std::vector<double> saveMs;
        for (int i = 0; i < saves; ++i) {
            const Clock::time_point start = Clock::now();
            if (!window->SaveWindowPicture(picture).Saved()) return Fail("a window picture was not written");
            saveMs.push_back(MillisecondsSince(start));
            Drain();
        }
        PrintMemory("after the last save");
        const Spread saved = SpreadOf(saveMs);
        std::printf("time per save: median %.1f ms, min %.1f ms, max %.1f ms (1000 ms of it the pause)\n",
                    saved.median, saved.min, saved.max);
    }

    window->Destroy();
    Drain();
    std::remove(track.c_str());
    std::remove((folder + "/window.bmp").c_str());
    rmdir(folder.c_str());
    wxEntryCleanup();
    return 0;
}
