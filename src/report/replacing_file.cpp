#include "replacing_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ostrel {
namespace {

std::string CannotWrite(const std::string& path, int error) {
    return path + ": cannot write: " + std::strerror(error);
}

}  // namespace

ReplacingFile::~ReplacingFile() { Discard(); }

void ReplacingFile::Discard() {
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = -1;
    if (!temporary_.empty()) std::remove(temporary_.c_str());
    temporary_.clear();
}

bool ReplacingFile::Open(const std::string& path, std::string& error) {
    Discard();
    path_ = path;
    failure_ = 0;
    struct stat existing {};
    const bool exists = lstat(path.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        error = CannotWrite(path, EISDIR);
        return false;
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        descriptor_ = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (descriptor_ < 0) {
            error = CannotWrite(path, errno);
            return false;
        }
        return true;
    }
    temporary_ = path + ".XXXXXX";
    descriptor_ = mkostemp(temporary_.data(), O_CLOEXEC);
    if (descriptor_ < 0) {
        error = CannotWrite(path, errno);
        temporary_.clear();
        return false;
    }
    // mkstemp makes the file private; give it the mode a new file would get,
    // or the mode of the file it replaces.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor_, exists ? (existing.st_mode & 07777) : (0666 & ~mask));
    return true;
}

bool ReplacingFile::Write(const void* data, std::size_t size) {
    if (failure_ != 0 || descriptor_ < 0) return false;
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(descriptor_, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            failure_ = errno;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string ReplacingFile::WriteFailure() const {
    return failure_ != 0 ? CannotWrite(path_, failure_) : std::string();
}

bool ReplacingFile::Commit(std::string& error) {
    if (descriptor_ < 0) {
        error = CannotWrite(path_, EBADF);
        return false;
    }
    int failure = failure_;
    if (failure == 0 && !temporary_.empty() && fsync(descriptor_) != 0) failure = errno;
    if (close(descriptor_) != 0 && failure == 0) failure = errno;
    descriptor_ = -1;
    if (failure == 0 && !temporary_.empty() && std::rename(temporary_.c_str(), path_.c_str()) != 0) failure = errno;
    if (failure != 0) {
        error = CannotWrite(path_, failure);
        Discard();
        return false;
    }
    temporary_.clear();
    return true;
}

}  // namespace ostrel
