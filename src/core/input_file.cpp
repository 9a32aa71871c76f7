#include "input_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace ostrel {

InputFile::~InputFile() {
    if (m_descriptor >= 0) close(m_descriptor);
}

InputFile::InputFile(InputFile&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)), m_size(std::exchange(other.m_size, 0)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    if (this != &other) {
        if (m_descriptor >= 0) close(m_descriptor);
        m_descriptor = std::exchange(other.m_descriptor, -1);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

bool InputFile::Open(const std::string& path, LoadState& failure) {
    // O_NONBLOCK: the open of a named pipe returns at once instead of waiting
    // for a writer. Reads of a regular file are never held by it.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        const int openError = errno;
        // A socket cannot be opened at all (ENXIO): say what it is instead.
        struct stat info {};
        const bool special = stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
        failure = special ? LoadState{LoadStatus::NotRegularFile, 0, {}}
                          : LoadState{LoadStatus::CannotOpen, openError, {}};
        return false;
    }
    struct stat info {};
    if (fstat(descriptor, &info) != 0) {
        failure = LoadState{LoadStatus::CannotOpen, errno, {}};
    } else if (S_ISDIR(info.st_mode)) {
        // The C library would open a folder and then read nothing from it.
        failure = LoadState{LoadStatus::CannotOpen, EISDIR, {}};
    } else if (!S_ISREG(info.st_mode)) {
        failure = LoadState{LoadStatus::NotRegularFile, 0, {}};
    } else if (info.st_size > kLargestInputFile) {
        failure = LoadState{LoadStatus::TooLarge, 0, {}};
    } else {
        if (m_descriptor >= 0) close(m_descriptor);
        m_descriptor = descriptor;
        m_size = info.st_size;
        return true;
    }
    close(descriptor);
    return false;
}

}  // namespace ostrel
