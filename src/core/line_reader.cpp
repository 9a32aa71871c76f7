#include "line_reader.hpp"

#include <algorithm>
#include <cstring>

namespace ostrel {
namespace {

// Large enough that a device file of 3,600 lines takes a few reads.
constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

LineReader::LineReader(std::string_view bytes) : m_data(bytes.data()), m_end(bytes.size()) {}

LineReader::LineReader(int descriptor, std::int64_t byteLimit, BytesSeen seen)
    : m_file(std::make_unique<LimitedReading>(descriptor, byteLimit, std::move(seen))),
      m_buffer(new char[kBufferSize]),
      m_data(m_buffer.get()) {}

LineReader::~LineReader() = default;

bool LineReader::Fill() {
    if (!m_file) return false;
    const std::size_t got = m_file->Read(m_buffer.get(), kBufferSize);
    m_at = 0;
    m_end = got;
    return got > 0;
}

bool LineReader::Next(char* line, std::size_t size) {
    std::size_t copied = 0;
    while (copied + 1 < size) {
        if (m_at == m_end && !Fill()) break;
        const std::size_t room = std::min(size - 1 - copied, m_end - m_at);
        const char* from = m_data + m_at;
        const void* newline = std::memchr(from, '\n', room);
        const std::size_t taken = newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - from) + 1 : room;
        std::memcpy(line + copied, from, taken);
        copied += taken;
        m_at += taken;
        if (newline) break;
    }
    // A failed read or a passed limit ends the file there, mid-line or not.
    if (ReadError() != 0 || PassedLimit()) copied = 0;
    line[copied] = '\0';
    return copied > 0;
}

}  // namespace ostrel
