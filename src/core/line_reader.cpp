#include "line_reader.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ostrel {
namespace {

// Large enough that a device file of 3,600 lines takes a few reads.
constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

LineReader::LineReader(std::string_view bytes) : m_data(bytes.data()), m_end(bytes.size()), m_ended(true) {}

LineReader::LineReader(int descriptor, std::int64_t byteLimit)
    : m_descriptor(descriptor), m_remaining(byteLimit), m_buffer(new char[kBufferSize]), m_data(m_buffer.get()) {}

LineReader::~LineReader() = default;

bool LineReader::Fill() {
    if (m_ended) return false;
    std::size_t want = kBufferSize;
    if (m_remaining < static_cast<std::int64_t>(want)) want = static_cast<std::size_t>(m_remaining);
    // At the limit, one byte more tells a file of exactly the limit from a
    // longer one.
    const bool probing = want == 0;
    ssize_t got = 0;
    do {
        got = read(m_descriptor, m_buffer.get(), probing ? 1 : want);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        m_readError = errno;
        m_ended = true;
        return false;
    }
    if (got == 0 || probing) {
        m_passedLimit = got > 0;
        m_ended = true;
        return false;
    }
    m_remaining -= got;
    m_at = 0;
    m_end = static_cast<std::size_t>(got);
    return true;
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
    if (m_readError != 0 || m_passedLimit) copied = 0;
    line[copied] = '\0';
    return copied > 0;
}

}  // namespace ostrel
