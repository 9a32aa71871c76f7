// The addresses of the program's own URI scheme, which serves the map page:
//
//   ostrel://app/<file>                     a file of the page, from a fixed list
//   ostrel://tiles/<source>/<z>/<x>/<y>     one tile of a map source
//
// Parsing is strict and decodes nothing: a '%', a dot segment, a query, a
// sign, a leading zero, a number out of range or a name not on the list is
// simply no address, and the scheme answers it with 404. The page files are
// looked up by name in the list, never joined to a folder as given.
#pragma once

#include <string>
#include <string_view>

#include "tile.hpp"

namespace ostrel {

inline constexpr std::string_view kAppScheme = "ostrel";
// The page as the program loads it.
inline constexpr std::string_view kMapPageAddress = "ostrel://app/BMap.html";

// One file the page may ask for.
struct PageFile {
    std::string_view name;      // as in the page's folder: "leaflet.js", "images/layers.png"
    std::string_view mimeType;  // the Content-Type it is served with: a bare type, since
                                // WebKit's nosniff check compares it whole (the page
                                // declares its character set itself)
    bool generated;             // made by the program, not read from the folder
};

// The files of the page, in no particular order. map-sources.js is made by
// the program from the map sources it knows.
const PageFile* PageFiles(size_t* count);

struct SchemeAddress {
    enum class Kind { None, PageFile, Tile };
    Kind kind = Kind::None;
    const PageFile* file = nullptr;  // Kind::PageFile
    std::string source;              // Kind::Tile: a well-formed source id (IsSourceId)
    TileKey key;                     // Kind::Tile: inside the pyramid
    std::string reason;              // Kind::None: why, in one line
};

SchemeAddress ParseSchemeAddress(std::string_view uri);

// The Content-Security-Policy the page declares in its
// <meta http-equiv="Content-Security-Policy" content="..."> element, so that
// the same policy can go out as a response header from one home; "default-src
// 'none'" when the page declares none.
std::string PagePolicyOf(std::string_view html);

}  // namespace ostrel
