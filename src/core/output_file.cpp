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
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

std::string CannotWrite(const std::string& path, int errorNumber) {
    return path + ": cannot write: " + std::strerror(errorNumber);
}

}  // namespace

OutputFile::OutputFile(std::string target) : m_target(std::move(target)) {}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Open(std::string& error) {
    Discard();
    struct stat existing {};
    const bool exists = stat(m_target.c_str(), &existing) == 0;
    m_temporary = m_target + ".XXXXXX";
    m_descriptor = mkostemp(m_temporary.data(), O_CLOEXEC);
    if (m_descriptor < 0) {
        m_errorNumber = errno;
        m_temporary.clear();
        error = CannotWrite(m_target, m_errorNumber);
        return false;
    }
    // mkstemp makes the file private; give it the mode the target has, or
    // the one a new file would get.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(m_descriptor, exists ? (existing.st_mode & 07777) : (0666 & ~mask));
    return true;
}

bool OutputFile::Write(std::string_view bytes, std::string& error) {
    if (m_descriptor < 0) {
        m_errorNumber = EBADF;
        error = CannotWrite(m_target, EBADF);
        return false;
    }
    if (WriteAll(m_descriptor, bytes)) return true;
    Fail(errno, error);
    return false;
}

bool OutputFile::Commit(std::string& error) {
    if (m_descriptor < 0) {
        m_errorNumber = EBADF;
        error = CannotWrite(m_target, EBADF);
        return false;
    }
    if (fsync(m_descriptor) != 0) {
        Fail(errno, error);
        return false;
    }
    const int closed = close(m_descriptor);
    m_descriptor = -1;
    if (closed != 0 || std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        Fail(errno, error);
        return false;
    }
    m_temporary.clear();
    return true;
}

void OutputFile::Fail(int errorNumber, std::string& error) {
    m_errorNumber = errorNumber;
    error = CannotWrite(m_target, errorNumber);
    Discard();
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

bool OutputStream::Fail(const std::string& what, int errorNumber, std::string& error) {
    m_errorNumber = errorNumber;
    error = what.empty() ? std::string("cannot write standard output: ") + std::strerror(errorNumber)
                         : CannotWrite(what, errorNumber);
    return false;
}

bool OutputStream::Open(const std::string& path, std::string& error) {
    m_path = path;
    if (path.empty()) {
        m_stdout = true;
        return true;
    }
    struct stat existing {};
    const bool exists = lstat(path.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        // Refused at once: a long output must not be made only to fail at its rename.
        return Fail(path, EISDIR, error);
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        m_direct = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (m_direct < 0) return Fail(path, errno, error);
        return true;
    }
    m_file = std::make_unique<OutputFile>(path);
    if (m_file->Open(error)) return true;
    m_errorNumber = m_file->ErrorNumber();
    return false;
}

bool OutputStream::Write(std::string_view bytes, std::string& error) {
    if (m_file != nullptr) {
        if (m_file->Write(bytes, error)) return true;
        m_errorNumber = m_file->ErrorNumber();
        return false;
    }
    if (m_stdout) {
        // Through the C library's stream, after whatever it holds already.
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size()) return true;
        return Fail("", errno, error);
    }
    if (m_direct >= 0 && WriteAll(m_direct, bytes)) return true;
    return Fail(m_path, m_direct >= 0 ? errno : EBADF, error);
}

bool OutputStream::Commit(std::string& error) {
    if (m_file != nullptr) {
        if (m_file->Commit(error)) return true;
        m_errorNumber = m_file->ErrorNumber();
        return false;
    }
    if (m_stdout) {
        if (std::fflush(stdout) == 0) return true;
        return Fail("", errno, error);
    }
    const int closed = close(m_direct);
    m_direct = -1;
    if (closed == 0) return true;
    return Fail(m_path, errno, error);
}

bool WriteOutput(const std::string& path, std::string_view text, std::string& error, int* errorNumber) {
    OutputStream output;
    if (output.Open(path, error) && output.Write(text, error) && output.Commit(error)) return true;
    if (errorNumber != nullptr) *errorNumber = output.ErrorNumber();
    return false;
}

}  // namespace ostrel
