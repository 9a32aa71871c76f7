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

OutputFile::OutputFile(std::string target) : target_(std::move(target)) {}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Open(std::string& error) {
    Discard();
    struct stat existing {};
    const bool exists = stat(target_.c_str(), &existing) == 0;
    temporary_ = target_ + ".XXXXXX";
    descriptor_ = mkostemp(temporary_.data(), O_CLOEXEC);
    if (descriptor_ < 0) {
        errorNumber_ = errno;
        temporary_.clear();
        error = CannotWrite(target_, errorNumber_);
        return false;
    }
    // mkstemp makes the file private; give it the mode the target has, or
    // the one a new file would get.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor_, exists ? (existing.st_mode & 07777) : (0666 & ~mask));
    return true;
}

bool OutputFile::Write(std::string_view bytes, std::string& error) {
    if (descriptor_ < 0) {
        errorNumber_ = EBADF;
        error = CannotWrite(target_, EBADF);
        return false;
    }
    if (WriteAll(descriptor_, bytes)) return true;
    Fail(errno, error);
    return false;
}

bool OutputFile::Commit(std::string& error) {
    if (descriptor_ < 0) {
        errorNumber_ = EBADF;
        error = CannotWrite(target_, EBADF);
        return false;
    }
    if (fsync(descriptor_) != 0) {
        Fail(errno, error);
        return false;
    }
    const int closed = close(descriptor_);
    descriptor_ = -1;
    if (closed != 0 || std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        Fail(errno, error);
        return false;
    }
    temporary_.clear();
    return true;
}

void OutputFile::Fail(int errorNumber, std::string& error) {
    errorNumber_ = errorNumber;
    error = CannotWrite(target_, errorNumber);
    Discard();
}

void OutputFile::Discard() {
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = -1;
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
}

bool WriteOutput(const std::string& path, std::string_view text, std::string& error, int* errorNumber) {
    int ignored = 0;
    int& failure = errorNumber ? *errorNumber : ignored;
    if (path.empty()) {
        // Through the C library's stream, after whatever it holds already.
        if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) return true;
        failure = errno;
        error = std::string("cannot write standard output: ") + std::strerror(failure);
        return false;
    }
    struct stat existing {};
    if (lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        bool written = descriptor >= 0 && WriteAll(descriptor, text);
        int writeError = errno;
        if (descriptor >= 0 && close(descriptor) != 0 && written) {
            written = false;
            writeError = errno;
        }
        if (!written) {
            failure = writeError;
            error = CannotWrite(path, writeError);
        }
        return written;
    }
    OutputFile file(path);
    if (file.Open(error) && file.Write(text, error) && file.Commit(error)) return true;
    failure = file.ErrorNumber();
    return false;
}

}  // namespace ostrel
