// The lines of a file or of bytes in memory, in the pieces the C library's
// fgets gives, read through a buffer of our own so that the bytes read can be
// held to a limit and seen as they are read (limited_reading.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "limited_reading.hpp"

namespace ostrel {

class LineReader {
public:
    // Reads the bytes given; they must outlive the reader.
    explicit LineReader(std::string_view bytes);

    // Reads an open descriptor (not closed by the reader) from where it
    // stands, no more than `byteLimit` bytes; a file with more is cut off
    // there and PassedLimit() says so. `seen`, where given, is shown every
    // byte read from the file.
    LineReader(int descriptor, std::int64_t byteLimit, BytesSeen seen = nullptr);

    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next piece as fgets(line, size, stream) gives it: the bytes up to
    // and including the next '\n', or size - 1 bytes when the line is longer
    // (the rest comes as the next pieces), zero-terminated. A NUL byte inside
    // is copied like any other. False, with `line` empty, at the end of the
    // bytes, after a failed read or once the limit is passed. `size` is at
    // least 2.
    bool Next(char* line, std::size_t size);

    // Once Next gave false: whether there was more than the limit, and the
    // errno of a failed read (0 for none).
    bool PassedLimit() const { return m_file && m_file->PassedLimit(); }
    int ReadError() const { return m_file ? m_file->ReadError() : 0; }

private:
    bool Fill();

    std::unique_ptr<LimitedReading> m_file;  // none when reading memory
    std::unique_ptr<char[]> m_buffer;
    const char* m_data = nullptr;   // the bytes not yet given out: [m_data + m_at, m_data + m_end)
    std::size_t m_at = 0;
    std::size_t m_end = 0;
};

}  // namespace ostrel
