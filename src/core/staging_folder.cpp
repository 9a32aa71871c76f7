/*
 * Gives a library a temporary folder to create files in and moves each finished one over its
 * target: Open comes first, the library writes at PathOf, Commit renames file by file, and the
 * destructor deletes the rest.
 */
#include "staging_folder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "output_file.hpp"

namespace ostrel {

StagingFolder::StagingFolder(std::string besideTarget) : m_besideTarget(std::move(besideTarget)) {}

StagingFolder::~StagingFolder() {
    if (m_folder.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

Outcome StagingFolder::Open() {
    std::string folder = m_besideTarget + ".XXXXXX";
    // mkdtemp fills in the X's in place; m_folder is set only on success, so the destructor does
    // nothing after a failure.
    if (mkdtemp(folder.data()) == nullptr) return CannotWrite(m_besideTarget, errno);
    m_folder = std::move(folder);
    return {};
}

std::string StagingFolder::PathOf(std::string_view name) const { return m_folder + "/" + std::string(name); }

Outcome StagingFolder::Commit(std::string_view name, const std::string& target) {
    const std::string path = PathOf(name);
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return CannotWrite(target, errno);
    struct stat existing {};
    const bool exists = stat(target.c_str(), &existing) == 0;
    // The umask can be read only by setting it, so it is put straight back; 022 gives 0666 & ~022
    // = 0644.
    const mode_t mask = umask(0);
    umask(mask);
    const bool synced = fchmod(descriptor, exists ? (existing.st_mode & 07777) : (0666 & ~mask)) == 0 &&
                        fsync(descriptor) == 0;
    // Kept because close may change errno.
    const int syncError = errno;
    close(descriptor);
    if (!synced) return CannotWrite(target, syncError);
    if (std::rename(path.c_str(), target.c_str()) != 0) return CannotWrite(target, errno);
    return {};
}

}  // namespace ostrel
