// How a local path becomes a URL a web view can load: the tests that load
// the map page straight from its file, beside the program's own scheme.
#pragma once

#include <string>
#include <string_view>

namespace ostrel::testing {

// A file:// URL for an absolute path (UTF-8 bytes). Every byte outside the
// URL's unreserved set and '/' is percent-encoded, so spaces, '#', '%', '?'
// and non-ASCII names survive the trip through the URL parser. A relative
// path is taken from the root.
std::string FileUrlOf(std::string_view absolutePath);

}  // namespace ostrel::testing
