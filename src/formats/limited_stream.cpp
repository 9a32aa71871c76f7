#include "limited_stream.hpp"

#include <unistd.h>

#include <cerrno>

namespace ostrel {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

LimitedStream::LimitedStream(int descriptor, std::int64_t byteLimit)
    : descriptor_(descriptor), remaining_(byteLimit) {
    cookie_io_functions_t functions{};
    functions.read = &LimitedStream::Read;
    stream_ = fopencookie(this, "r", functions);
    // Large reads: the C library reads an unbuffered stream a byte at a time.
    if (stream_ != nullptr) std::setvbuf(stream_, nullptr, _IOFBF, kBufferSize);
}

LimitedStream::~LimitedStream() {
    if (stream_ != nullptr) std::fclose(stream_);
}

ssize_t LimitedStream::Read(void* cookie, char* buffer, std::size_t size) {
    auto& self = *static_cast<LimitedStream*>(cookie);
    if (self.passedLimit_ || self.readError_ != 0) return 0;
    // At the limit, one byte more tells a file of exactly the limit from a
    // longer one.
    const bool probing = self.remaining_ <= 0;
    const std::size_t want =
        probing ? 1 : static_cast<std::int64_t>(size) < self.remaining_ ? size : static_cast<std::size_t>(self.remaining_);
    char probe = 0;
    ssize_t got = 0;
    do {
        got = read(self.descriptor_, probing ? &probe : buffer, want);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        self.readError_ = errno;
        return -1;
    }
    if (probing) {
        self.passedLimit_ = got > 0;
        return 0;
    }
    self.remaining_ -= got;
    return got;
}

}  // namespace ostrel
