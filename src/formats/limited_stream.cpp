#include "limited_stream.hpp"

#include <unistd.h>

#include <cerrno>

namespace ostrel {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

LimitedStream::LimitedStream(int descriptor, std::int64_t byteLimit)
    : m_descriptor(descriptor), m_remaining(byteLimit) {
    cookie_io_functions_t functions{};
    functions.read = &LimitedStream::Read;
    m_stream = fopencookie(this, "r", functions);
    // Large reads: the C library reads an unbuffered stream a byte at a time.
    if (m_stream != nullptr) std::setvbuf(m_stream, nullptr, _IOFBF, kBufferSize);
}

LimitedStream::~LimitedStream() {
    if (m_stream != nullptr) std::fclose(m_stream);
}

ssize_t LimitedStream::Read(void* cookie, char* buffer, std::size_t size) {
    auto& self = *static_cast<LimitedStream*>(cookie);
    if (self.m_passedLimit || self.m_readError != 0) return 0;
    // At the limit, one byte more tells a file of exactly the limit from a
    // longer one.
    const bool probing = self.m_remaining <= 0;
    const std::size_t want =
        probing ? 1 : static_cast<std::int64_t>(size) < self.m_remaining ? size : static_cast<std::size_t>(self.m_remaining);
    char probe = 0;
    ssize_t got = 0;
    do {
        got = read(self.m_descriptor, probing ? &probe : buffer, want);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        self.m_readError = errno;
        return -1;
    }
    if (probing) {
        self.m_passedLimit = got > 0;
        return 0;
    }
    self.m_remaining -= got;
    return got;
}

}  // namespace ostrel
