/*
 * Writes the shown rows as one JSON argument for the page and reads back which of them was
 * clicked. Both directions identify a field only by its position among the rows shown, so an index
 * is meaningful only while the list keeps the filter, order and rows it had when the call was
 * built.
 */
#include "archive_map.hpp"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstring>

namespace ostrel {
namespace {

// Eight decimals of a degree are about a millimetre: more than the map draws.
void AppendPosition(std::string& out, const GeoPosition& p) {
    // to_chars: the C locale's digits whatever the program's, and some ten
    // times faster than printf for the 128,000 numbers of 2,000 fields.
    char text[64];
    char* at = text;
    *at++ = '[';
    at = std::to_chars(at, text + sizeof text, p.latitude, std::chars_format::fixed, 8).ptr;
    *at++ = ',';
    at = std::to_chars(at, text + sizeof text, p.longitude, std::chars_format::fixed, 8).ptr;
    *at++ = ']';
    out.append(text, at);
}

// JSON has no NaN or infinity, so one such number would spoil the whole text.
bool Finite(const GeoPosition& p) { return std::isfinite(p.latitude) && std::isfinite(p.longitude); }

}  // namespace

PageCall ShowArchiveCall(const ArchiveList& list) {
    std::string json;
    json.reserve(64 + list.ShownCount() * 40);
    json += "{\"fields\":[";
    for (std::size_t i = 0; i < list.ShownCount(); ++i) {
        if (i > 0) json += ',';
        const ArchiveRow& row = list.Shown(i);
        // One bad point rejects the whole ring, and the row falls back to its centre.
        bool ringFinite = !row.ring.empty();
        for (const GeoPosition& p : row.ring) ringFinite = ringFinite && Finite(p);
        if (ringFinite) {
            json += "{\"ring\":[";
            for (std::size_t k = 0; k < row.ring.size(); ++k) {
                if (k > 0) json += ',';
                AppendPosition(json, row.ring[k]);
            }
            json += "]}";
        } else if (row.hasCentre && Finite(row.centre)) {
            json += "{\"at\":";
            AppendPosition(json, row.centre);
            json += '}';
        } else {
            // The null holds the row's place; leaving it out would shift the index of each later
            // field.
            json += "null";
        }
    }
    json += "]}";
    return {kShowArchiveFunction, {std::move(json)}};
}

bool IsArchiveMessage(std::string_view message) {
    return message.substr(0, std::strlen(kArchiveOpenMessagePrefix)) == kArchiveOpenMessagePrefix;
}

std::optional<std::size_t> ArchiveOpenIndex(std::string_view message, std::size_t shownCount) {
    if (!IsArchiveMessage(message)) return std::nullopt;
    const std::string_view body = message.substr(std::strlen(kArchiveOpenMessagePrefix));
    // With exceptions off, malformed text comes back as a discarded value instead of throwing.
    const nlohmann::json value = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (value.is_discarded() || !value.is_object() || value.size() != 1 || !value.contains("index")) {
        return std::nullopt;
    }
    const nlohmann::json& index = value["index"];
    // The parser stores only whole numbers without a minus sign as unsigned, so -1 and 1.0 are
    // refused. With three rows shown, 2 is accepted and 3 is not.
    if (index.is_number_unsigned()) {
        const auto n = index.get<std::uint64_t>();
        if (n < shownCount) return static_cast<std::size_t>(n);
    }
    return std::nullopt;
}

}  // namespace ostrel
