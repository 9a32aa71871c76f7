#include "limited_reading.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace ostrel {
namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

}  // namespace

LimitedReading::LimitedReading(int descriptor, std::int64_t byteLimit, BytesSeen seen)
    : m_descriptor(descriptor), m_remaining(byteLimit), m_seen(std::move(seen)) {}

std::size_t LimitedReading::Read(char* buffer, std::size_t size) {
    if (m_ended || size == 0) return 0;
    // At the limit, one byte more tells a file of exactly the limit from a
    // longer one.
    const bool probing = m_remaining <= 0;
    const std::size_t want =
        probing ? 1 : static_cast<std::int64_t>(size) < m_remaining ? size : static_cast<std::size_t>(m_remaining);
    char probe = 0;
    ssize_t got = 0;
    do {
        got = read(m_descriptor, probing ? &probe : buffer, want);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        m_readError = errno;
        m_ended = true;
        return 0;
    }
    if (got == 0 || probing) {
        m_passedLimit = got > 0;
        m_ended = true;
        return 0;
    }
    m_remaining -= got;
    const auto count = static_cast<std::size_t>(got);
    if (m_seen) m_seen(std::string_view(buffer, count));
    return count;
}

std::string ReadToEnd(LimitedReading& reading, std::size_t expectedSize) {
    // One byte more than expected, so that the end is seen without growing.
    std::string bytes(std::max(expectedSize + 1, kReadChunk), '\0');
    std::size_t size = 0;
    for (;;) {
        if (size == bytes.size()) bytes.resize(2 * bytes.size());
        const std::size_t got = reading.Read(bytes.data() + size, bytes.size() - size);
        if (got == 0) break;
        size += got;
    }
    bytes.resize(size);
    return bytes;
}

}  // namespace ostrel
