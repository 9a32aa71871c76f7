#include "x_session.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace ostrel::testing {
namespace {

// Starts argv with the given descriptor as standard output (-1: /dev/null),
// `keep` left open and, unless quiet, this process's standard error; the
// child dies with this process.
pid_t Spawn(const std::vector<std::string>& argv, int out, int keep = -1,
            const std::vector<std::string>& environment = {}, bool quiet = true) {
    // Everything the child needs is made before the fork: the test process
    // has threads, and the child may only make plain system calls.
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    for (char** entry = environ; *entry; ++entry) env.push_back(*entry);
    for (const std::string& entry : environment) env.push_back(const_cast<char*>(entry.c_str()));
    env.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(out >= 0 ? out : null, STDOUT_FILENO);
    if (quiet) dup2(null, STDERR_FILENO);
    for (int fd = 3; fd < 1024; ++fd) {
        if (fd != keep) close(fd);
    }
    execvpe(args[0], args.data(), env.data());
    _exit(127);
}

void Stop(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    pid = -1;
}

// Waits, `timeoutMs` at most, until the root window's property reads as
// `shown` (its text as xprop prints it).
bool WaitForRootProperty(const std::string& property, const std::string& shown, int timeoutMs = 5000) {
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        std::string root;
        if (RunCommand({"xprop", "-root", property}, &root) && root.find(shown) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool SettleSyntheticKeyboard(std::string* reason) {
    // The first key a test types (xdotool, through XTEST) makes the server
    // switch the core keyboard to the XTEST device and tell every client its
    // keyboard map changed. Openbox then drops and takes again all its key
    // bindings, and a shortcut of its own (Alt+F4) that arrives meanwhile is
    // lost. So one harmless key is typed now, and a request to the manager
    // that it can only answer after that change (one desktop instead of its
    // four) is waited for. A manager still starting may not hear the
    // request: it is made again.
    if (!RunCommand({"xdotool", "key", "shift"}, nullptr)) {
        *reason = "xdotool failed on the new display (is the xdotool package installed?)";
        return false;
    }
    for (int attempt = 0; attempt < 10; ++attempt) {
        RunCommand({"xdotool", "set_num_desktops", "1"}, nullptr);
        if (WaitForRootProperty("_NET_NUMBER_OF_DESKTOPS", "= 1\n", 1000)) return true;
    }
    *reason = "openbox did not answer after the keyboard was first used";
    return false;
}

}  // namespace

bool RunCommand(const std::vector<std::string>& argv, std::string* output) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    const pid_t pid = Spawn(argv, pipeFds[1]);
    close(pipeFds[1]);
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
    close(pipeFds[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return false;
    if (output) *output = text;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

ChildProcess::~ChildProcess() {
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
    m_pid = Spawn(argv, -1, -1, environment, false);
    return m_pid > 0;
}

bool ChildProcess::WaitForExit(int timeoutMs, int* status) {
    for (int waited = 0; m_pid > 0; waited += 10) {
        const pid_t done = waitpid(m_pid, status, WNOHANG);
        if (done == m_pid) {
            m_pid = -1;
            return true;
        }
        if (done < 0 || waited >= timeoutMs) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

XSession::~XSession() {
    Stop(m_windowManager);
    Stop(m_server);
    if (!m_home.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_home, ignored);
    }
}

bool XSession::Start(std::string* reason) {
    std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-session-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        *reason = "no temporary folder";
        return false;
    }
    m_home = pattern;
    setenv("XDG_CONFIG_HOME", (m_home + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (m_home + "/cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (m_home + "/data").c_str(), 1);
    // The street map the program shows by default is replaced by one on this
    // machine that answers nothing: no test reaches the internet.
    std::filesystem::create_directories(m_home + "/config/ostrel/maps");
    std::ofstream(m_home + "/config/ostrel/maps/osm.json")
        << R"({"name": "OpenStreetMap", "url": "http://127.0.0.1:9/{z}/{x}/{y}.png", "max_zoom": 19})";

    // Xvfb picks a free display itself and writes its number when it is
    // ready to take connections.
    int ready[2];
    if (pipe(ready) != 0) {
        *reason = "pipe failed";
        return false;
    }
    m_server = Spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", "1280x1024x24",
                      "-nolisten", "tcp", "-noreset"},
                     -1, ready[1]);
    close(ready[1]);
    std::string number;
    char c;
    while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (m_server < 0 || number.empty()) {
        *reason = "Xvfb did not start (is the xvfb package installed?)";
        return false;
    }
    m_display = ":" + number;
    setenv("DISPLAY", m_display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");

    m_windowManager = Spawn({"openbox", "--sm-disable"}, -1);
    // The manager is ready once it has claimed the screen.
    if (!WaitForRootProperty("_NET_SUPPORTING_WM_CHECK", "window id")) {
        *reason = "openbox did not take the screen (are openbox and x11-utils installed?)";
        return false;
    }
    return SettleSyntheticKeyboard(reason);
}

}  // namespace ostrel::testing
