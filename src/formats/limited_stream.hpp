// A C stream over an open file that gives no more than a set number of bytes,
// for a reader written against std::FILE (the NMEA 0183 log reader): a file
// that grows while it is read, past what the open allowed, is cut off there
// and the cut is told apart from the file's end (limited_reading.hpp).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>

#include "limited_reading.hpp"

namespace ostrel {

class LimitedStream {
public:
    // Reads `descriptor` (not closed by the stream) from where it stands, no
    // more than `byteLimit` bytes; `seen`, where given, is shown every byte
    // read from the file.
    LimitedStream(int descriptor, std::int64_t byteLimit, BytesSeen seen = nullptr);
    ~LimitedStream();
    LimitedStream(const LimitedStream&) = delete;
    LimitedStream& operator=(const LimitedStream&) = delete;

    // The stream; null when the C library could not make one (errno says why).
    std::FILE* get() const { return m_stream; }

    // Once a read gave nothing more: whether the file held more than the
    // limit, and the errno of a failed read (0 for none).
    bool PassedLimit() const { return m_file.PassedLimit(); }
    int ReadError() const { return m_file.ReadError(); }

private:
    static ssize_t Read(void* cookie, char* buffer, std::size_t size);

    LimitedReading m_file;
    std::FILE* m_stream = nullptr;
};

}  // namespace ostrel
