// Helpers of the tests that build windows in their own process
// (wx_test_main.cpp): letting the toolkit work, and reading numbers out of
// what the page answers.
#pragma once

#include <glib.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace ostrel::testing {

// Lets the toolkit and WebKit map, draw, load and answer for a while.
inline void Pump(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        g_usleep(5000);
    }
}

// The numbers of a JSON text in order of appearance: enough to read the
// page's state without a JSON library. A '-' that starts no number is passed
// over.
inline std::vector<double> NumbersIn(const std::string& json) {
    std::vector<double> numbers;
    const char* p = json.c_str();
    while (*p) {
        if ((*p == '-' && std::isdigit(static_cast<unsigned char>(p[1]))) ||
            std::isdigit(static_cast<unsigned char>(*p))) {
            char* end = nullptr;
            numbers.push_back(std::strtod(p, &end));
            p = end;
        } else {
            ++p;
        }
    }
    return numbers;
}

}  // namespace ostrel::testing
