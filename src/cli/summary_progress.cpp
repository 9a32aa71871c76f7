#include "summary_progress.hpp"

#include <cmath>
#include <cstdio>

namespace ostrel::cli {
namespace {

// Below this many files a summary takes no time worth reporting.
constexpr std::size_t kProgressFromFiles = 100;
// Lines: every this many files, and at least every second.
constexpr std::size_t kLineEveryFiles = 100;
constexpr std::chrono::seconds kLineEvery{1};
// The bar is redrawn at most this often.
constexpr std::chrono::milliseconds kBarEvery{100};
constexpr int kBarWidth = 24;

std::string ClockText(double seconds) {
    const long whole = std::lround(seconds);
    char text[32];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    }
    return text;
}

}  // namespace

SummaryProgress::SummaryProgress(bool terminal)
    : m_terminal(terminal), m_start(Clock::now()), m_last(m_start) {}

std::string SummaryProgress::Bar(std::size_t done, std::size_t total, std::chrono::duration<double> elapsed) {
    const double share = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
    const int filled = static_cast<int>(share * kBarWidth);
    std::string bar = "summary [";
    for (int i = 0; i < kBarWidth; ++i) bar += i < filled ? '=' : i == filled ? '>' : ' ';
    bar += "] " + std::to_string(done) + "/" + std::to_string(total) + " files";
    const double seconds = elapsed.count();
    if (seconds > 0.0 && done > 0) {
        const double rate = static_cast<double>(done) / seconds;
        char text[64];
        std::snprintf(text, sizeof text, "  %.0f files/s", rate);
        bar += text;
        bar += done < total ? "  " + ClockText(static_cast<double>(total - done) / rate) + " left"
                            : "  done in " + ClockText(seconds);
    }
    return bar;
}

void SummaryProgress::Update(std::size_t done, std::size_t total) {
    if (total < kProgressFromFiles) return;
    const Clock::time_point now = Clock::now();
    if (m_terminal) {
        if (done != total && now - m_last < kBarEvery) return;
        m_last = now;
        // "\x1b[K" clears what a longer line before left on the right.
        std::fprintf(stderr, "\r%s\x1b[K", Bar(done, total, now - m_start).c_str());
        std::fflush(stderr);
        m_shown = true;
        return;
    }
    if (done % kLineEveryFiles != 0 && done != total && now - m_last < kLineEvery) return;
    m_last = now;
    std::fprintf(stderr, "summary: %zu/%zu files\n", done, total);
}

void SummaryProgress::End() {
    if (m_terminal && m_shown) std::fputc('\n', stderr);
    m_shown = false;
}

}  // namespace ostrel::cli
