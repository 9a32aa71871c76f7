// RecognizeOgrLog: GPX, KML or GeoJSON from the first bytes of a file. Only
// the structure that decides is followed (the prolog of an XML document, the
// top level of a JSON object); nothing else of the head is checked, GDAL's
// parser judges the file as a whole.
#include <array>

#include "ogr_log.hpp"

namespace ostrel {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t SkipSpace(std::string_view text, std::size_t at) {
    while (at < text.size() && IsSpace(text[at])) ++at;
    return at;
}

// Where a DOCTYPE declaration starting at `at` ends (just past its '>'), or
// npos when the head ends first. Its internal subset may hold quoted
// strings and comments with '>' in them.
std::size_t SkipDoctype(std::string_view text, std::size_t at) {
    int subsetDepth = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '"' || c == '\'') {
            const std::size_t close = text.find(c, at + 1);
            if (close == std::string_view::npos) return close;
            at = close + 1;
        } else if (text.compare(at, 4, "<!--") == 0) {
            const std::size_t close = text.find("-->", at + 4);
            if (close == std::string_view::npos) return close;
            at = close + 3;
        } else {
            if (c == '[') ++subsetDepth;
            if (c == ']') --subsetDepth;
            ++at;
            if (c == '>' && subsetDepth <= 0) return at;
        }
    }
    return std::string_view::npos;
}

std::optional<SourceFormat> RecognizeXml(std::string_view text, std::size_t at) {
    for (;;) {
        at = SkipSpace(text, at);
        if (at >= text.size() || text[at] != '<') return std::nullopt;
        std::size_t next = std::string_view::npos;
        if (text.compare(at, 2, "<?") == 0) {
            next = text.find("?>", at + 2);
            if (next != std::string_view::npos) next += 2;
        } else if (text.compare(at, 4, "<!--") == 0) {
            next = text.find("-->", at + 4);
            if (next != std::string_view::npos) next += 3;
        } else if (text.compare(at, 9, "<!DOCTYPE") == 0) {
            next = SkipDoctype(text, at + 9);
        } else {
            // The root element: its name ends at white space, '>' or "/>".
            std::size_t end = at + 1;
            while (end < text.size() && !IsSpace(text[end]) && text[end] != '>' && text[end] != '/') ++end;
            if (end >= text.size()) return std::nullopt;
            const std::string_view name = text.substr(at + 1, end - at - 1);
            if (name == "gpx") return SourceFormat::Gpx;
            if (name == "kml") return SourceFormat::Kml;
            return std::nullopt;
        }
        if (next == std::string_view::npos) return std::nullopt;
        at = next;
    }
}

bool IsGeoJsonType(std::string_view type) {
    static constexpr std::array<std::string_view, 9> kTypes = {
        "FeatureCollection", "Feature", "Point",        "MultiPoint",         "LineString",
        "MultiLineString",   "Polygon", "MultiPolygon", "GeometryCollection",
    };
    for (std::string_view known : kTypes) {
        if (type == known) return true;
    }
    return false;
}

bool IsGeoJsonMember(std::string_view key) {
    return key == "features" || key == "geometry" || key == "geometries" || key == "coordinates";
}

// Follows the top level of the JSON object starting at `at` (its '{'): keys
// and values at depth 1, anything deeper skipped over with its strings.
std::optional<SourceFormat> RecognizeJson(std::string_view text, std::size_t at) {
    int depth = 0;
    bool expectingKey = false;
    bool sawGeoJsonMember = false;
    std::string_view lastKey;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '"') {
            // A string: find its closing quote, past escaped characters.
            std::size_t end = at + 1;
            while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
            if (end >= text.size()) break;
            const std::string_view content = text.substr(at + 1, end - at - 1);
            if (depth == 1 && expectingKey) {
                lastKey = content;
                expectingKey = false;
                sawGeoJsonMember = sawGeoJsonMember || IsGeoJsonMember(content);
            }
            at = end + 1;
            continue;
        }
        if (c == '{' || c == '[') {
            ++depth;
            if (depth == 1) expectingKey = true;
        } else if (c == '}' || c == ']') {
            if (--depth == 0) return std::nullopt;  // the object closed without a GeoJSON type
        } else if (c == ',' && depth == 1) {
            expectingKey = true;
        } else if (c == ':' && depth == 1 && lastKey == "type") {
            const std::size_t open = SkipSpace(text, at + 1);
            if (open >= text.size()) break;
            if (text[open] != '"') return std::nullopt;
            const std::size_t close = text.find('"', open + 1);
            if (close == std::string_view::npos) break;
            if (IsGeoJsonType(text.substr(open + 1, close - open - 1))) return SourceFormat::GeoJson;
            return std::nullopt;
        }
        ++at;
    }
    // The head ended inside the object.
    if (sawGeoJsonMember) return SourceFormat::GeoJson;
    return std::nullopt;
}

}  // namespace

std::optional<SourceFormat> RecognizeOgrLog(std::string_view head) {
    head = head.substr(0, kOgrLogHeadSize);
    std::size_t at =
        head.compare(0, kUtf8ByteOrderMark.size(), kUtf8ByteOrderMark) == 0 ? kUtf8ByteOrderMark.size() : 0;
    at = SkipSpace(head, at);
    if (at >= head.size()) return std::nullopt;
    if (head[at] == '<') return RecognizeXml(head, at);
    if (head[at] == '{') return RecognizeJson(head, at);
    return std::nullopt;
}

}  // namespace ostrel
