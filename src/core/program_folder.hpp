// Where the running program is, so that the files that ship beside it (the
// map page, the icons, the map sources) are found wherever it was installed.
#pragma once

#include <string>
#include <string_view>

namespace ostrel {

// The folder of the running executable, with its trailing '/', read from
// /proc/self/exe; empty when the link cannot be read.
std::string ExecutableFolder();

// The folder part of a path: everything up to and including its last '/';
// empty for a path without one.
std::string_view FolderOf(std::string_view path);

}  // namespace ostrel
