/*
 * Sends output bytes to their destination and reports a failure as false, a one-line reason and a
 * kept errno. OutputFile expects Open, then Write as often as needed, then Commit; a failed Write
 * or Commit, or destruction without a commit, ends in Discard. OutputStream chooses one of three
 * routes in Open, and its Write and Commit follow that choice through file_, stdout_ and direct_.
 * WriteOutput runs the whole sequence for text already in memory.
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
    // Opening again first drops an uncommitted temporary file, so one object never holds two.
    Discard();
    struct stat existing {};
    const bool exists = stat(target_.c_str(), &existing) == 0;
    temporary_ = target_ + ".XXXXXX";
    // mkostemp writes the generated name over the six X's in temporary_, so the string then names
    // the real file.
    descriptor_ = mkostemp(temporary_.data(), O_CLOEXEC);
    if (descriptor_ < 0) {
        errorNumber_ = errno;
        // No file was made, so no name may be left for Discard to unlink.
        temporary_.clear();
        error = CannotWrite(target_, errorNumber_);
        return false;
    }
    // mkstemp makes the file private; give it the mode the target has, or
    // the one a new file would get.
    const mode_t mask = umask(0);
    // The mask can only be read by setting it, so the old one is put back at once. With mask 022 a
    // new file gets 0666 & ~022 = 0644.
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
    // Syncing comes before the rename, so that the target's name is not given to data that has yet
    // to reach the disk.
    if (fsync(descriptor_) != 0) {
        Fail(errno, error);
        return false;
    }
    const int closed = close(descriptor_);
    // Reset even when close failed, so that Discard, reached through Fail, cannot close the same
    // number twice.
    descriptor_ = -1;
    if (closed != 0 || std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        Fail(errno, error);
        return false;
    }
    temporary_.clear();
    return true;
}

// Takes the errno by value, because the close and unlink inside Discard may change it.
void OutputFile::Fail(int errorNumber, std::string& error) {
    errorNumber_ = errorNumber;
    error = CannotWrite(target_, errorNumber);
    Discard();
}

// Works in any state: both members are reset, so a second call does nothing.
void OutputFile::Discard() {
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = -1;
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
}

OutputStream::~OutputStream() {
    if (direct_ >= 0) close(direct_);
}

bool OutputStream::Fail(const std::string& what, int errorNumber, std::string& error) {
    errorNumber_ = errorNumber;
    error = what.empty() ? std::string("cannot write standard output: ") + std::strerror(errorNumber)
                         : CannotWrite(what, errorNumber);
    return false;
}

bool OutputStream::Open(const std::string& path, std::string& error) {
    path_ = path;
    if (path.empty()) {
        stdout_ = true;
        return true;
    }
    struct stat existing {};
    // lstat does not follow links, so a link counts as no regular file and is written directly:
    // the link stays and open follows it.
    const bool exists = lstat(path.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        // Refused at once: a long output must not be made only to fail at its rename.
        return Fail(path, EISDIR, error);
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        direct_ = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (direct_ < 0) return Fail(path, errno, error);
        return true;
    }
    file_ = std::make_unique<OutputFile>(path);
    if (file_->Open(error)) return true;
    errorNumber_ = file_->ErrorNumber();
    return false;
}

bool OutputStream::Write(std::string_view bytes, std::string& error) {
    if (file_ != nullptr) {
        if (file_->Write(bytes, error)) return true;
        errorNumber_ = file_->ErrorNumber();
        return false;
    }
    if (stdout_) {
        // Through the C library's stream, after whatever it holds already.
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size()) return true;
        return Fail("", errno, error);
    }
    if (direct_ >= 0 && WriteAll(direct_, bytes)) return true;
    // EBADF covers a stream that was never opened and a direct output already closed by Commit.
    return Fail(path_, direct_ >= 0 ? errno : EBADF, error);
}

bool OutputStream::Commit(std::string& error) {
    if (file_ != nullptr) {
        if (file_->Commit(error)) return true;
        errorNumber_ = file_->ErrorNumber();
        return false;
    }
    if (stdout_) {
        // fwrite may only have filled the stream's buffer, so a full disk can first show here.
        if (std::fflush(stdout) == 0) return true;
        return Fail("", errno, error);
    }
    const int closed = close(direct_);
    direct_ = -1;
    if (closed == 0) return true;
    return Fail(path_, errno, error);
}

bool WriteOutput(const std::string& path, std::string_view text, std::string& error, int* errorNumber) {
    OutputStream output;
    // The first failing step ends the chain, and the destructor of `output` cleans up.
    if (output.Open(path, error) && output.Write(text, error) && output.Commit(error)) return true;
    if (errorNumber != nullptr) *errorNumber = output.ErrorNumber();
    return false;
}

}  // namespace ostrel
