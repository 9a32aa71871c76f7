// The bytes of an open file, read in order from where it stands, no more
// than a set number: a file that grows while it is read, past what its open
// allowed, is cut off there, and the cut is told apart from the file's end.
// Every reader of a user's file reads through this (the device file's lines,
// the NMEA 0183 stream, the whole of a GPX, KML or GeoJSON document), so that
// one hand may see every byte read, exactly once and in order: the content
// hash of a summary's row is the hash of what the row was read from.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ostrel {

// Shown each piece of a file as it is read.
using BytesSeen = std::function<void(std::string_view bytes)>;

class LimitedReading {
public:
    // Reads `descriptor` (not closed here) from where it stands, no more than
    // `byteLimit` bytes; `seen`, where given, is shown every byte given out.
    LimitedReading(int descriptor, std::int64_t byteLimit, BytesSeen seen = nullptr);

    // Up to `size` bytes into `buffer`: how many were read, 0 at the file's
    // end, after a failed read, or once the limit is passed.
    std::size_t Read(char* buffer, std::size_t size);

    // Once Read gave 0: whether the file held more than the limit, and the
    // errno of a failed read (0 for none).
    bool PassedLimit() const { return m_passedLimit; }
    int ReadError() const { return m_readError; }
    bool Ended() const { return m_ended; }

private:
    int m_descriptor;
    std::int64_t m_remaining;
    BytesSeen m_seen;
    bool m_ended = false;
    bool m_passedLimit = false;
    int m_readError = 0;
};

// The rest of the file, read whole through `reading`; cut where the reading
// stopped (see its PassedLimit and ReadError). `expectedSize`, the file's
// size when it was opened, lets the bytes be read in place with one
// allocation; a file that has grown since is read whole all the same.
std::string ReadToEnd(LimitedReading& reading, std::size_t expectedSize = 0);

}  // namespace ostrel
