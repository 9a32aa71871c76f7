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

LineReader::LineReader(std::string_view bytes) : data_(bytes.data()), end_(bytes.size()), ended_(true) {}

LineReader::LineReader(int descriptor, std::int64_t byteLimit)
    : descriptor_(descriptor), remaining_(byteLimit), buffer_(new char[kBufferSize]), data_(buffer_.get()) {}

LineReader::~LineReader() = default;

bool LineReader::Fill() {
    if (ended_) return false;
    std::size_t want = kBufferSize;
    if (remaining_ < static_cast<std::int64_t>(want)) want = static_cast<std::size_t>(remaining_);
    // At the limit, one byte more tells a file of exactly the limit from a
    // longer one.
    const bool probing = want == 0;
    ssize_t got = 0;
    do {
        got = read(descriptor_, buffer_.get(), probing ? 1 : want);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        readError_ = errno;
        ended_ = true;
        return false;
    }
    if (got == 0 || probing) {
        passedLimit_ = got > 0;
        ended_ = true;
        return false;
    }
    remaining_ -= got;
    at_ = 0;
    end_ = static_cast<std::size_t>(got);
    return true;
}

bool LineReader::Next(char* line, std::size_t size) {
    std::size_t copied = 0;
    while (copied + 1 < size) {
        if (at_ == end_ && !Fill()) break;
        const std::size_t room = std::min(size - 1 - copied, end_ - at_);
        const char* from = data_ + at_;
        const void* newline = std::memchr(from, '\n', room);
        const std::size_t taken = newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - from) + 1 : room;
        std::memcpy(line + copied, from, taken);
        copied += taken;
        at_ += taken;
        if (newline) break;
    }
    // A failed read or a passed limit ends the file there, mid-line or not.
    if (readError_ != 0 || passedLimit_) copied = 0;
    line[copied] = '\0';
    return copied > 0;
}

}  // namespace ostrel
