// The tile server of tile_fixtures.py, started on 127.0.0.1 for a test and
// stopped with it: tiles of known colours with caching headers, and a log
// of every request it answered.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace ostrel::testing {

// The command that runs tests/support/tile_fixtures.py (the Python
// interpreter, then the script), for the tests that make tiles with it.
std::vector<std::string> TileFixturesCommand();

class TileServer {
public:
    // Starts `tile_fixtures.py serve` with the given options ("--status",
    // "500", ...) and waits until it listens. Check Running().
    explicit TileServer(const std::string& folder, const std::vector<std::string>& options = {});
    ~TileServer();
    TileServer(const TileServer&) = delete;
    TileServer& operator=(const TileServer&) = delete;

    bool Running() const { return m_pid > 0 && m_port > 0; }
    int Port() const { return m_port; }
    // "http://127.0.0.1:PORT"
    std::string Origin() const;
    void Stop();

    // One answered request, as the server logged it.
    struct Request {
        int status = 0;
        std::string path;
        bool conditional = false;
        int connections = 0;  // connections open when it was answered
        std::string userAgent;
    };
    std::vector<Request> Requests() const;

private:
    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_log;
};

}  // namespace ostrel::testing
