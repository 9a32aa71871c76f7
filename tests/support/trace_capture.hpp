// Collects the trace lines written while it lives, in place of standard error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "trace.hpp"

namespace ostrel::testing {

class TraceCapture {
public:
    TraceCapture() { SetTraceSink(&TraceCapture::Collect, this); }
    ~TraceCapture() { SetTraceSink(nullptr, nullptr); }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    // Whole lines, "file(line): text".
    const std::vector<std::string>& Lines() const { return m_lines; }

    // The texts alone, without the file and line stamp.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const std::string& line : m_lines) {
            const size_t text = line.find("): ");
            texts.push_back(text == std::string::npos ? line : line.substr(text + 3));
        }
        return texts;
    }

private:
    static void Collect(std::string_view line, void* self) {
        static_cast<TraceCapture*>(self)->m_lines.emplace_back(line);
    }
    std::vector<std::string> m_lines;
};

}  // namespace ostrel::testing
