#include "scheme_address.hpp"

#include <iterator>

#include "map_source.hpp"

namespace ostrel {
namespace {

constexpr PageFile kPageFiles[] = {
    {"BMap.html", "text/html", false},
    {"ostrel-map.css", "text/css", false},
    {"ostrel-datum.js", "text/javascript", false},
    {"ostrel-track.js", "text/javascript", false},
    {"ostrel-field.js", "text/javascript", false},
    {"ostrel-edit.js", "text/javascript", false},
    {"ostrel-map.js", "text/javascript", false},
    {"ostrel-archive.js", "text/javascript", false},
    {"map-sources.js", "text/javascript", true},
    {"leaflet.js", "text/javascript", false},
    {"leaflet.css", "text/css", false},
    {"images/layers.png", "image/png", false},
    {"images/layers-2x.png", "image/png", false},
    {"images/marker-icon.png", "image/png", false},
    {"images/marker-icon-2x.png", "image/png", false},
    {"images/marker-shadow.png", "image/png", false},
};

constexpr std::string_view kAppPrefix = "ostrel://app/";
constexpr std::string_view kTilesPrefix = "ostrel://tiles/";

// A whole number of at most ten digits without sign or leading zero; -1
// for anything else.
std::int64_t Number(std::string_view text) {
    if (text.empty() || text.size() > 10 || (text.size() > 1 && text.front() == '0')) return -1;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

SchemeAddress NoAddress(std::string reason) {
    SchemeAddress address;
    address.reason = std::move(reason);
    return address;
}

SchemeAddress ParseTile(std::string_view path) {
    std::string_view parts[4];
    for (int i = 0; i < 4; ++i) {
        const size_t slash = path.find('/');
        if ((slash == std::string_view::npos) != (i == 3)) return NoAddress("a tile address is <source>/<z>/<x>/<y>");
        parts[i] = path.substr(0, slash);
        path = i == 3 ? std::string_view() : path.substr(slash + 1);
    }
    if (!IsSourceId(parts[0])) return NoAddress("not a source name");
    const std::int64_t z = Number(parts[1]), x = Number(parts[2]), y = Number(parts[3]);
    if (z < 0 || x < 0 || y < 0) return NoAddress("the zoom, column and row must be whole numbers");
    if (z > kDeepestZoom) return NoAddress("the zoom is too deep");
    SchemeAddress address;
    address.key = TileKey{static_cast<int>(z), x, y};
    if (!IsInsidePyramid(address.key)) return NoAddress("the column or row lies outside the zoom level");
    address.kind = SchemeAddress::Kind::Tile;
    address.source = std::string(parts[0]);
    return address;
}

}  // namespace

const PageFile* PageFiles(size_t* count) {
    *count = std::size(kPageFiles);
    return kPageFiles;
}

SchemeAddress ParseSchemeAddress(std::string_view uri) {
    if (uri.rfind(kAppPrefix, 0) == 0) {
        const std::string_view name = uri.substr(kAppPrefix.size());
        for (const PageFile& file : kPageFiles) {
            if (name == file.name) {
                SchemeAddress address;
                address.kind = SchemeAddress::Kind::PageFile;
                address.file = &file;
                return address;
            }
        }
        return NoAddress("not a file of the page");
    }
    if (uri.rfind(kTilesPrefix, 0) == 0) return ParseTile(uri.substr(kTilesPrefix.size()));
    return NoAddress("not an address of the page or its tiles");
}

std::string PagePolicyOf(std::string_view html) {
    constexpr std::string_view kMarker = "http-equiv=\"Content-Security-Policy\"";
    constexpr std::string_view kContent = "content=\"";
    const size_t meta = html.find(kMarker);
    const size_t end = meta == std::string_view::npos ? meta : html.find('>', meta);
    const size_t content = end == std::string_view::npos ? end : html.find(kContent, meta);
    if (content == std::string_view::npos || content > end) return "default-src 'none'";
    const size_t start = content + kContent.size();
    const size_t close = html.find('"', start);
    if (close == std::string_view::npos || close > end) return "default-src 'none'";
    std::string policy(html.substr(start, close - start));
    // A header value holds no line break.
    for (char& c : policy) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    // An empty policy would be no policy at all.
    if (policy.find_first_not_of(" \t") == std::string::npos) return "default-src 'none'";
    return policy;
}

}  // namespace ostrel
