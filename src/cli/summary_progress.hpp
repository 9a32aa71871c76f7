// How far a long summary has come, on standard error: on a terminal a bar
// redrawn in place with the count, the rate and the time left; anywhere else
// (a log file, a pipe) a line "summary: 1200/5000 files" now and then, which
// a script can read.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace ostrel::cli {

class SummaryProgress {
public:
    explicit SummaryProgress(bool terminal);

    // After each file; `total` is the count of the walk.
    void Update(std::size_t done, std::size_t total);

    // Ends the bar's line, so that what follows starts on a line of its own.
    void End();

    // The bar for `done` of `total` after `elapsed`, without the carriage
    // return: "summary [=======>      ] 1200/5000 files  412 files/s  0:09 left".
    static std::string Bar(std::size_t done, std::size_t total, std::chrono::duration<double> elapsed);

private:
    using Clock = std::chrono::steady_clock;
    bool m_terminal;
    bool m_shown = false;
    Clock::time_point m_start;
    Clock::time_point m_last;
};

}  // namespace ostrel::cli
