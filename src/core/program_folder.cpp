/*
 * Finds the running program's folder by reading its /proc link and cutting the path after its last
 * slash.
 */
#include "program_folder.hpp"

#include <unistd.h>

#include <climits>

namespace ostrel {

std::string ExecutableFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    // readlink adds no terminator and cuts silently, so a full buffer counts as failure.
    if (length <= 0 || length == static_cast<ssize_t>(sizeof path)) return {};
    return std::string(FolderOf(std::string_view(path, static_cast<size_t>(length))));
}

std::string_view FolderOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

}  // namespace ostrel
