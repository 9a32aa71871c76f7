// How a local path becomes a URL the web view can load. Files that ship
// beside the program (res/BMap.html, the icons, the font aliases) are found
// from ExecutableFolder().
#pragma once

#include <string>
#include <string_view>

#include "program_folder.hpp"

namespace ostrel {

// A file:// URL for an absolute path (UTF-8 bytes). Every byte outside the
// URL's unreserved set and '/' is percent-encoded, so spaces, '#', '%', '?'
// and non-ASCII names survive the trip through the URL parser. A relative
// path is taken from the root.
std::string FileUrlOf(std::string_view absolutePath);

}  // namespace ostrel
