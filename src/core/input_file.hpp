// Opening a file a user named, for reading, without being caught by what
// only has a file's name.
//
// A name the user chose, or a file found in a folder, may stand for a named
// pipe (whose open waits for a writer that never comes), a device such as
// /dev/zero (which never ends), a socket, or a file larger than any
// measurement. The file is opened without blocking and looked at before a
// byte is read: anything but a regular file is refused, and so is a file
// larger than kLargestInputFile; a file that grows past it while it is read
// is cut off there (LineReader).
#pragma once

#include <cstdint>
#include <string>

#include "load_status.hpp"

namespace ostrel {

// The largest file a measurement may come from: far more than any device
// file (about 40 bytes a line, 3,600 points) or a day's log at one fix a
// second, and little enough to read whole without a thought.
constexpr std::int64_t kLargestInputFile = std::int64_t{64} << 20;

class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    // The open file goes with the object.
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;

    // Opens the file for reading. False, with the reason in `failure`, for a
    // file that cannot be opened (CannotOpen with errno; EISDIR for a
    // folder), is no regular file (NotRegularFile) or is larger than
    // kLargestInputFile (TooLarge).
    bool Open(const std::string& path, LoadState& failure);

    // The open file's descriptor, -1 before a successful Open.
    int Descriptor() const { return m_descriptor; }
    // The file's size in bytes when it was opened.
    std::int64_t Size() const { return m_size; }

private:
    int m_descriptor = -1;
    std::int64_t m_size = 0;
};

}  // namespace ostrel
