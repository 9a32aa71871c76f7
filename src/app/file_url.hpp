// Where the program's own files are, and how a local path becomes a URL the
// web view can load.
#pragma once

#include <string>
#include <string_view>

namespace ostrel {

// The folder of the running executable, with its trailing '/', read from
// /proc/self/exe; empty when the link cannot be read. Files that ship beside
// the program (res/BMap.html, the icons, the font aliases) are found from it.
std::string ExecutableFolder();

// The folder part of a path: everything up to and including its last '/';
// empty for a path without one.
std::string_view FolderOf(std::string_view path);

// A file:// URL for an absolute path (UTF-8 bytes). Every byte outside the
// URL's unreserved set and '/' is percent-encoded, so spaces, '#', '%', '?'
// and non-ASCII names survive the trip through the URL parser. A relative
// path is taken from the root.
std::string FileUrlOf(std::string_view absolutePath);

}  // namespace ostrel
