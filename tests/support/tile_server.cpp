/*
 * Runs a Python tile server as a child process for a test. The constructor forks it and polls a
 * port file until a number can be read, the child exits or the tries run out; the number then goes
 * into the URL from Origin. Requests reads the child's log afresh at every call, so it works while
 * the server runs and after Stop.
 */
#include "tile_server.hpp"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace ostrel::testing {

std::vector<std::string> TileFixturesCommand() {
    return {OSTREL_PYTHON, OSTREL_TEST_SUPPORT_DIR "/tile_fixtures.py"};
}

TileServer::TileServer(const std::string& folder, const std::vector<std::string>& options) {
    static int serial = 0;
    const std::string stem = folder + "/tile-server-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    const std::string portFile = stem + ".port";
    m_log = stem + ".log";
    std::vector<std::string> argv = TileFixturesCommand();
    argv.insert(argv.end(), {"serve", portFile, m_log});
    argv.insert(argv.end(), options.begin(), options.end());
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0) {
        // The signal is set after the fork, so a parent that died in between would go unnoticed;
        // the getppid check catches that.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        execvp(args[0], args.data());
        _exit(127);
    }
    // At most 500 waits of 10 ms, about 5 seconds. A child that ended is reaped here and m_pid set
    // to -1, so Stop cannot signal a reused process id.
    for (int i = 0; i < 500 && m_pid > 0; ++i) {
        std::ifstream in(portFile);
        if (in >> m_port) break;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TileServer::~TileServer() {
    Stop();
}

std::string TileServer::Origin() const {
    return "http://127.0.0.1:" + std::to_string(m_port);
}

void TileServer::Stop() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

std::vector<TileServer::Request> TileServer::Requests() const {
    std::vector<Request> requests;
    std::ifstream in(m_log);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Request request;
        int conditional = 0;
        fields >> request.status >> request.path >> conditional >> request.connections >> request.userAgent;
        request.conditional = conditional != 0;
        requests.push_back(request);
    }
    return requests;
}

}  // namespace ostrel::testing
