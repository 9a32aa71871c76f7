#include "json_string.hpp"

#include <cstddef>

namespace ostrel {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// Length of the well-formed UTF-8 sequence that starts at `at`, or zero when
// none starts there; `consumed` then tells how many bytes form the maximal
// ill-formed part that one U+FFFD replaces (at least one).
std::size_t WellFormedLength(std::string_view text, std::size_t at, std::size_t& consumed) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    consumed = 1;
    std::size_t length = 0;
    // Allowed range of the second byte; it excludes overlong forms,
    // surrogates (ED A0..BF) and code points beyond U+10FFFF (F4 90..).
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;  // a continuation byte, C0, C1 or F5..FF cannot start a character
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size()) return 0;
        const unsigned char next = byte(at + i);
        if (next < low || next > high) return 0;
        low = 0x80;
        high = 0xBF;
        consumed = i + 1;
    }
    return length;
}

void AppendControl(std::string& out, unsigned char c) {
    static const char kHex[] = "0123456789abcdef";
    switch (c) {
        case '\b': out += "\\b"; return;
        case '\f': out += "\\f"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        default:
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
    }
}

}  // namespace

std::string EncodeJsonString(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + 2);
    out += '"';
    std::size_t at = 0;
    while (at < utf8.size()) {
        const unsigned char c = static_cast<unsigned char>(utf8[at]);
        if (c < 0x80) {
            if (c == '"') {
                out += "\\\"";
            } else if (c == '\\') {
                out += "\\\\";
            } else if (c == '<') {
                out += "\\u003c";
            } else if (c < 0x20) {
                AppendControl(out, c);
            } else {
                out += static_cast<char>(c);
            }
            ++at;
            continue;
        }
        std::size_t consumed = 0;
        const std::size_t length = WellFormedLength(utf8, at, consumed);
        if (length == 0) {
            out += kReplacement;
            at += consumed;
            continue;
        }
        const std::string_view character = utf8.substr(at, length);
        if (character == "\xE2\x80\xA8") {
            out += "\\u2028";
        } else if (character == "\xE2\x80\xA9") {
            out += "\\u2029";
        } else {
            out += character;
        }
        at += length;
    }
    out += '"';
    return out;
}

}  // namespace ostrel
