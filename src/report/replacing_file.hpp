// A file written whole or not at all: the bytes go to a temporary file beside
// the target, which is renamed over it only when everything was written and
// flushed to the disk. A failure at any step leaves the target as it was and
// no temporary file behind.
//
// This is the report's own copy of the rule every output of the program
// follows, written for output that is produced in pieces (a PDF page by
// page) rather than held whole in memory.
#pragma once

#include <cstddef>
#include <string>

namespace ostrel {

class ReplacingFile {
public:
    ReplacingFile() = default;
    ~ReplacingFile();  // removes the temporary file unless committed
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Starts the file for `path`. A path that names a folder is refused; one
    // that names something other than a regular file (a device, a pipe, a
    // link) is written directly, as there is nothing to replace. Gives false
    // with a one-line reason ("PATH: cannot write: REASON").
    bool Open(const std::string& path, std::string& error);

    // Appends bytes; after a failure it keeps the first reason and does nothing.
    bool Write(const void* data, std::size_t size);

    // The reason of the first failed write, as Open words its errors; empty
    // when every write succeeded.
    std::string WriteFailure() const;

    // Flushes, closes and renames into place.
    bool Commit(std::string& error);

private:
    void Discard();

    std::string path_;
    std::string temporary_;  // empty when writing directly
    int descriptor_ = -1;
    int failure_ = 0;  // errno of the first failed write
};

}  // namespace ostrel
