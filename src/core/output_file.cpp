/*
 * Writes output so that a regular file is replaced only once its new content is complete.
 * OutputFile collects the bytes in a temporary file beside the target, and Commit renames it over
 * the target; without a Commit the destructor removes it. OutputStream chooses the way at Open:
 * standard output for an empty path, direct writing for an existing path that is no regular file,
 * an OutputFile for the rest. The order is Open, then Write as often as needed, then Commit, as
 * WriteOutput does it.
 */
#include "output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ostrel {
namespace {

// Writes every byte, going on after a partial write or an interruption.
bool WriteAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // Drops what was taken: if 4 of 10 bytes were written, the next round offers the other 6.
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

}  // namespace

Failure CannotWrite(const std::string& target, int errorNumber) {
    return Failure{target, errorNumber, std::string("cannot write: ") + std::strerror(errorNumber)};
}

Failure CannotWrite(const std::string& target, std::string_view reason) {
    return Failure{target, 0, "cannot write: " + std::string(reason)};
}

OutputFile::OutputFile(std::string target) : m_target(std::move(target)) {}

OutputFile::~OutputFile() { Discard(); }

Outcome OutputFile::Open() {
    Discard();
    struct stat existing {};
    const bool exists = stat(m_target.c_str(), &existing) == 0;
    // The temporary file shares the target's folder because rename cannot cross file systems.
    // mkostemp fills in the X's in place, so m_temporary then holds the real name.
    m_temporary = m_target + ".XXXXXX";
    m_descriptor = mkostemp(m_temporary.data(), O_CLOEXEC);
    if (m_descriptor < 0) {
        const int errorNumber = errno;
        m_temporary.clear();
        return CannotWrite(m_target, errorNumber);
    }
    // mkstemp makes the file private; give it the mode the target has, or
    // the one a new file would get.
    const mode_t mask = umask(0);
    // The mask can be read only by setting it, so it is put back at once. With a mask of 022 a new
    // file gets 0666 & ~022 = 0644.
    umask(mask);
    fchmod(m_descriptor, exists ? (existing.st_mode & 07777) : (0666 & ~mask));
    return {};
}

Outcome OutputFile::Write(std::string_view bytes) {
    if (m_descriptor < 0) return CannotWrite(m_target, EBADF);
    if (WriteAll(m_descriptor, bytes)) return {};
    return Fail(errno);
}

Outcome OutputFile::Commit() {
    if (m_descriptor < 0) return CannotWrite(m_target, EBADF);
    // The content goes to disk before the rename, so that a crash does not leave the target's name
    // on data that was never stored.
    if (fsync(m_descriptor) != 0) return Fail(errno);
    const int closed = close(m_descriptor);
    // Cleared before the result is looked at, since Fail calls Discard, which would otherwise
    // close the same number again.
    m_descriptor = -1;
    if (closed != 0 || std::rename(m_temporary.c_str(), m_target.c_str()) != 0) return Fail(errno);
    // The temporary name no longer exists after the rename; emptying it keeps the destructor from
    // trying to unlink it.
    m_temporary.clear();
    return {};
}

// Takes the errno by value, so the close and unlink in Discard cannot change the number reported.
Failure OutputFile::Fail(int errorNumber) {
    Failure failure = CannotWrite(m_target, errorNumber);
    Discard();
    return failure;
}

void OutputFile::Discard() {
    if (m_descriptor >= 0) close(m_descriptor);
    m_descriptor = -1;
    if (!m_temporary.empty()) unlink(m_temporary.c_str());
    m_temporary.clear();
}

OutputStream::~OutputStream() {
    if (m_direct >= 0) close(m_direct);
}

Failure OutputStream::Fail(const std::string& what, int errorNumber) {
    if (what.empty()) {
        return Failure{{}, errorNumber, std::string("cannot write standard output: ") + std::strerror(errorNumber)};
    }
    return CannotWrite(what, errorNumber);
}

Outcome OutputStream::Open(const std::string& path) {
    m_path = path;
    if (path.empty()) {
        m_stdout = true;
        return {};
    }
    struct stat existing {};
    // lstat looks at a symbolic link itself, which is no regular file: the link is then written
    // through by the direct way instead of being replaced by a rename.
    const bool exists = lstat(path.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        // Refused at once: a long output must not be made only to fail at its rename.
        return Fail(path, EISDIR);
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        m_direct = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (m_direct < 0) return Fail(path, errno);
        return {};
    }
    m_file = std::make_unique<OutputFile>(path);
    return m_file->Open();
}

Outcome OutputStream::Write(std::string_view bytes) {
    if (m_file != nullptr) return m_file->Write(bytes);
    if (m_stdout) {
        // Through the C library's stream, after whatever it holds already.
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size()) return {};
        return Fail("", errno);
    }
    if (m_direct >= 0 && WriteAll(m_direct, bytes)) return {};
    return Fail(m_path, m_direct >= 0 ? errno : EBADF);
}

Outcome OutputStream::Commit() {
    if (m_file != nullptr) return m_file->Commit();
    if (m_stdout) {
        // fwrite may have left bytes in the stream's buffer, so a full disk may show up only at
        // this flush.
        if (std::fflush(stdout) == 0) return {};
        return Fail("", errno);
    }
    const int closed = close(m_direct);
    m_direct = -1;
    if (closed == 0) return {};
    return Fail(m_path, errno);
}

Outcome WriteOutput(const std::string& path, std::string_view text) {
    OutputStream output;
    if (Outcome opened = output.Open(path); !opened) return opened;
    if (Outcome written = output.Write(text); !written) return written;
    return output.Commit();
}

}  // namespace ostrel
