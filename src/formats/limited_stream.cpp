#include "limited_stream.hpp"

namespace ostrel {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

LimitedStream::LimitedStream(int descriptor, std::int64_t byteLimit, BytesSeen seen)
    : m_file(descriptor, byteLimit, std::move(seen)) {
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
    LimitedReading& file = static_cast<LimitedStream*>(cookie)->m_file;
    const std::size_t got = file.Read(buffer, size);
    // A failed read is an error of the stream, not its end.
    if (got == 0 && file.ReadError() != 0) return -1;
    return static_cast<ssize_t>(got);
}

}  // namespace ostrel
