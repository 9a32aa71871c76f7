/*
 * Gives a library a private folder to create files in, then moves finished ones into place. Open
 * must succeed before PathOf or Commit is used, since both build on folder_. Each Commit handles
 * one file, and the destructor removes the folder with whatever remains.
 */
#include "staging_folder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace ostrel {
namespace {

std::string CannotWrite(const std::string& path, int errorNumber) {
    return path + ": cannot write: " + std::strerror(errorNumber);
}

}  // namespace

StagingFolder::StagingFolder(std::string besideTarget) : besideTarget_(std::move(besideTarget)) {}

StagingFolder::~StagingFolder() {
    if (folder_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

bool StagingFolder::Open(std::string& error) {
    std::string folder = besideTarget_ + ".XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) {
        error = CannotWrite(besideTarget_, errno);
        return false;
    }
    // Set only on success, so after a failed Open the destructor has nothing to remove.
    folder_ = std::move(folder);
    return true;
}

std::string StagingFolder::PathOf(std::string_view name) const { return folder_ + "/" + std::string(name); }

bool StagingFolder::Commit(std::string_view name, const std::string& target, std::string& error) {
    const std::string path = PathOf(name);
    // A read-only descriptor is enough, as fchmod and fsync need no write access through it.
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        error = CannotWrite(target, errno);
        return false;
    }
    struct stat existing {};
    const bool exists = stat(target.c_str(), &existing) == 0;
    const mode_t mask = umask(0);
    umask(mask);
    const bool synced = fchmod(descriptor, exists ? (existing.st_mode & 07777) : (0666 & ~mask)) == 0 &&
                        fsync(descriptor) == 0;
    // Saved before close, which may change errno.
    const int syncError = errno;
    close(descriptor);
    if (!synced) {
        error = CannotWrite(target, syncError);
        return false;
    }
    // On failure the file stays in the folder, and the destructor removes it.
    if (std::rename(path.c_str(), target.c_str()) != 0) {
        error = CannotWrite(target, errno);
        return false;
    }
    return true;
}

}  // namespace ostrel
