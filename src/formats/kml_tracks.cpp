#include "kml_tracks.hpp"

#include <expat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

namespace ostrel {
namespace {

// A <when> or <gx:coord> is a few dozen characters; text beyond this is not
// kept, so a hostile element cannot make the scan hold much.
constexpr std::size_t kMaxElementText = 256;
// Expat takes a document in pieces whose lengths fit an int.
constexpr std::size_t kParsePiece = 64 * 1024;
// Names the empty <when/> in KML's namespace, so that LIBKML counts it also
// in a document whose default namespace is another.
constexpr std::string_view kEmptyWhen = "<when xmlns=\"http://www.opengis.net/kml/2.2\"/>";

// "gx:Track" -> "Track".
std::string_view LocalName(const XML_Char* name) {
    const std::string_view full(name);
    const std::size_t colon = full.rfind(':');
    return colon == std::string_view::npos ? full : full.substr(colon + 1);
}

enum class Collecting { Nothing, When, Coord };

struct Scan {
    XML_Parser parser = nullptr;
    KmlTrackScan result;
    std::vector<std::size_t> openTracks;  // indices into result.tracks, innermost last
    Collecting collecting = Collecting::Nothing;
    std::string text;
    bool entityDeclared = false;
};

double ParseNumber(std::string_view& text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
        ++at;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error != std::errc()) return std::nan("");
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** /*attributes*/) {
    auto& scan = *static_cast<Scan*>(data);
    const std::string_view local = LocalName(name);
    if (local == "Track") {
        scan.openTracks.push_back(scan.result.tracks.size());
        scan.result.tracks.emplace_back();
    } else if (!scan.openTracks.empty() && (local == "when" || local == "coord")) {
        scan.collecting = local == "when" ? Collecting::When : Collecting::Coord;
        scan.text.clear();
        if (std::string_view(name) == "when") ++scan.result.tracks[scan.openTracks.back()].unprefixedWhens;
    }
}

void XMLCALL OnEnd(void* data, const XML_Char* name) {
    auto& scan = *static_cast<Scan*>(data);
    const std::string_view local = LocalName(name);
    if (local == "Track" && !scan.openTracks.empty()) {
        scan.result.tracks[scan.openTracks.back()].endTagOffset = XML_GetCurrentByteIndex(scan.parser);
        scan.openTracks.pop_back();
    } else if (scan.collecting == Collecting::When && local == "when") {
        scan.result.tracks[scan.openTracks.back()].whens.push_back(scan.text);
    } else if (scan.collecting == Collecting::Coord && local == "coord") {
        KmlTrack& track = scan.result.tracks[scan.openTracks.back()];
        std::string_view text = scan.text;
        track.longitudes.push_back(ParseNumber(text));
        track.latitudes.push_back(ParseNumber(text));
    } else {
        return;
    }
    scan.collecting = Collecting::Nothing;
}

void XMLCALL OnText(void* data, const XML_Char* text, int length) {
    auto& scan = *static_cast<Scan*>(data);
    if (scan.collecting == Collecting::Nothing) return;
    const std::size_t room = kMaxElementText - std::min(scan.text.size(), kMaxElementText);
    scan.text.append(text, std::min(room, static_cast<std::size_t>(length)));
}

// An entity declaration stops the scan: a KML document has no use for one,
// and expansion bombs start with them.
void XMLCALL OnEntityDeclaration(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                 const XML_Char*, const XML_Char*, const XML_Char*) {
    auto& scan = *static_cast<Scan*>(data);
    scan.entityDeclared = true;
    XML_StopParser(scan.parser, XML_FALSE);
}

std::string ErrorAt(XML_Parser parser, const std::string& reason) {
    return reason + " at line " + std::to_string(XML_GetCurrentLineNumber(parser)) + ", column " +
           std::to_string(XML_GetCurrentColumnNumber(parser));
}

}  // namespace

KmlTrackScan ScanKmlTracks(std::string_view document) {
    Scan scan;
    scan.parser = XML_ParserCreate(nullptr);
    if (scan.parser == nullptr) {
        scan.result.error = "out of memory for the XML parser";
        return std::move(scan.result);
    }
    XML_SetUserData(scan.parser, &scan);
    XML_SetElementHandler(scan.parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(scan.parser, OnText);
    XML_SetEntityDeclHandler(scan.parser, OnEntityDeclaration);

    for (std::size_t offset = 0;;) {
        const std::size_t piece = std::min(kParsePiece, document.size() - offset);
        const bool last = offset + piece == document.size();
        if (XML_Parse(scan.parser, document.data() + offset, static_cast<int>(piece), last) != XML_STATUS_OK) {
            scan.result.error = scan.entityDeclared
                                    ? ErrorAt(scan.parser, "XML entity declarations are not accepted")
                                    : ErrorAt(scan.parser, XML_ErrorString(XML_GetErrorCode(scan.parser)));
            break;
        }
        offset += piece;
        if (last) break;
    }
    XML_ParserFree(scan.parser);
    if (!scan.result.error.empty()) scan.result.tracks.clear();
    return std::move(scan.result);
}

std::string PadKmlTracks(std::string_view document, const KmlTrackScan& scan) {
    // Where each padding goes and how many <when/> it holds, in file order
    // (a track inside another ends before it).
    std::vector<std::pair<std::size_t, std::size_t>> paddings;
    for (const KmlTrack& track : scan.tracks) {
        if (!track.NeedsPadding()) continue;
        const auto at = static_cast<std::size_t>(
            std::clamp<std::int64_t>(track.endTagOffset, 0, static_cast<std::int64_t>(document.size())));
        paddings.emplace_back(at, track.longitudes.size() - static_cast<std::size_t>(track.unprefixedWhens));
    }
    std::sort(paddings.begin(), paddings.end());
    std::string padded;
    std::size_t copied = 0;
    for (const auto& [at, count] : paddings) {
        padded.append(document, copied, at - copied);
        for (std::size_t i = 0; i < count; ++i) padded += kEmptyWhen;
        copied = at;
    }
    padded.append(document, copied, std::string::npos);
    return padded;
}

}  // namespace ostrel
