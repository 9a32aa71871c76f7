/*
 * Writes UTF-8 text as a quoted JSON string literal that can also stand inside script source. One
 * pass copies each character, escapes it or, where the bytes are malformed, puts U+FFFD in their
 * place, so bad input changes the text but does not fail the call.
 */
#include "json_string.hpp"

#include <cstddef>

#include "text_encoding.hpp"

namespace ostrel {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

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
                // Keeps a closing script tag in the text from ending an inline script element; a
                // parser reads the escape back as the same character.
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
        const std::size_t length = WellFormedUtf8Length(utf8, at, consumed);
        if (length == 0) {
            out += kReplacement;
            // The loop ends only if consumed is at least 1 for malformed bytes.
            at += consumed;
            continue;
        }
        const std::string_view character = utf8.substr(at, length);
        if (character == "\xE2\x80\xA8") {
            // JavaScript before ES2019 took U+2028 and U+2029 as line ends, which break a string
            // literal, though JSON allows them raw.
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
