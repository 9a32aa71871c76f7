// Files written for the user (exports, summaries, window pictures, reports):
// whole or not at all.
//
// The bytes go to a temporary file beside the target, in the same folder so
// that the rename that puts it in place cannot cross file systems, and the
// rename happens only once every byte is written and on the disk. A failure
// (a full disk, a writer that gives up halfway, a crash) never leaves a cut
// file under the target's name, and a file that was there stays as it was.
// The new file gets the permissions the old one had, or those any new file
// would get under the process's umask.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

#include "outcome.hpp"

namespace ostrel {

// A file not written, as every writer words it: the target as `what`, and
// "cannot write: " with the reason ("No such file or directory", or a
// library's own words where there is no errno).
Failure CannotWrite(const std::string& target, int errorNumber);
Failure CannotWrite(const std::string& target, std::string_view reason);

class OutputFile {
public:
    explicit OutputFile(std::string target);
    // Removes the temporary file when it was not committed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Makes the temporary file, "<target>.XXXXXX". A failure names the
    // target, with its errno ("TARGET: cannot write: No such file or
    // directory").
    Outcome Open();

    // The temporary file, for a writer that opens a path of its own (an
    // image or PDF library). It may write the file afresh in place; it must
    // not remove it.
    const std::string& TemporaryPath() const { return m_temporary; }
    const std::string& Target() const { return m_target; }

    // Appends bytes to the temporary file.
    Outcome Write(std::string_view bytes);

    // Flushes the temporary file to the disk and renames it over the target.
    // After a failure the temporary file is gone and the target untouched.
    Outcome Commit();

private:
    // Drops the temporary file and words the failure.
    Failure Fail(int errorNumber);
    void Discard();

    std::string m_target;
    std::string m_temporary;
    int m_descriptor = -1;
};

// Output written piece by piece to where a command sends it, so that a long
// output (a summary of a whole archive) is never held whole in memory:
//   - standard output, for an empty path;
//   - what stands at the path when it is no regular file (a terminal, a pipe,
//     a link such as /dev/stdout), written directly, as it cannot be replaced;
//   - otherwise an OutputFile: the target appears, whole, only at Commit.
class OutputStream {
public:
    OutputStream() = default;
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;
    // Closes what is open; a file not committed is removed, never left cut.
    ~OutputStream();

    // A failure names the path with its errno, as OutputFile does, or, for
    // standard output, is the reason alone ("cannot write standard output:
    // Broken pipe").
    Outcome Open(const std::string& path);
    Outcome Write(std::string_view bytes);
    Outcome Commit();

    // True when the output replaces a regular file of its own, beside which
    // side files (a CSV's .csvt and .prj) belong; false for standard output
    // and for what is written directly.
    bool ReplacesFile() const { return m_file != nullptr; }
    // The temporary file while it is being written; empty otherwise.
    std::string TemporaryPath() const { return m_file != nullptr ? m_file->TemporaryPath() : std::string(); }

private:
    // The failure of `what`, standard output when empty.
    static Failure Fail(const std::string& what, int errorNumber);

    std::string m_path;
    std::unique_ptr<OutputFile> m_file;
    int m_direct = -1;    // a descriptor written directly
    bool m_stdout = false;
};

// Writes `text` whole to the file at `path` through an OutputStream: to
// standard output when `path` is empty. What stands at `path` and is not a
// regular file (a terminal, a pipe, a link such as /dev/stdout) cannot be
// replaced and is written directly. A failure, with its errno, when the text
// could not be written whole.
Outcome WriteOutput(const std::string& path, std::string_view text);

}  // namespace ostrel
