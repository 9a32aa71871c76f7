// A private X display for one test process: Xvfb on a free display number
// and openbox on it, so windows get real frames and focus, and keys typed
// by the tests reach the manager's shortcuts from the first. Both are killed
// when the session ends, and by the kernel if the test dies first.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace ostrel::testing {

class XSession {
public:
    XSession() = default;
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Starts the server and the window manager and sets DISPLAY for this
    // process and its children. False, with a reason, when either fails.
    // The programs of the session also get folders of their own for
    // settings, caches and data (XDG_CONFIG_HOME, XDG_CACHE_HOME,
    // XDG_DATA_HOME under Home()), never the user's, removed at the end;
    // there the street map the program shows by default is one on
    // 127.0.0.1 that answers nothing, so no test reaches the internet.
    bool Start(std::string* reason);

    const std::string& Display() const { return m_display; }
    const std::string& Home() const { return m_home; }

private:
    pid_t m_server = -1;
    pid_t m_windowManager = -1;
    std::string m_display;
    std::string m_home;
};

// Runs a command (argv[0] looked up on PATH) and gives its standard output;
// false when it cannot be run or exits with a failure.
bool RunCommand(const std::vector<std::string>& argv, std::string* output);

// A program started for a test, with NAME=VALUE entries added to the
// environment; killed when the object ends if it is still running.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment);

    // Waits at most timeoutMs for the program to end; true, with its wait
    // status, when it did.
    bool WaitForExit(int timeoutMs, int* status);

    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

}  // namespace ostrel::testing
