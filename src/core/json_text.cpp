#include "json_text.hpp"

#include <cstddef>

#include "text_encoding.hpp"

namespace ostrel {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";       // U+2028
constexpr std::string_view kParagraphSeparator = "\xE2\x80\xA9";  // U+2029

// Printable ASCII that stands for itself in either mode. Runs of it (every
// name and "%lf" number of an import) are copied at once.
bool IsPlain(unsigned char c, JsonTextMode mode) {
    return c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && !(c == '<' && mode == JsonTextMode::Script);
}

void AppendEscapedAscii(std::string& out, unsigned char c) {
    static const char kHex[] = "0123456789abcdef";
    switch (c) {
        case '"': out += "\\\""; return;
        case '\\': out += "\\\\"; return;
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

void AppendJsonString(std::string& out, std::string_view utf8, JsonTextMode mode) {
    out += '"';
    std::size_t at = 0;
    while (at < utf8.size()) {
        std::size_t plain = at;
        while (plain < utf8.size() && IsPlain(static_cast<unsigned char>(utf8[plain]), mode)) ++plain;
        out.append(utf8, at, plain - at);
        at = plain;
        if (at == utf8.size()) break;

        const unsigned char c = static_cast<unsigned char>(utf8[at]);
        if (c < 0x80) {
            AppendEscapedAscii(out, c);
            ++at;
            continue;
        }
        std::size_t illFormed = 1;
        const std::size_t length = WellFormedUtf8Length(utf8, at, illFormed);
        if (length == 0) {
            out += kReplacement;
            at += illFormed;
            continue;
        }
        const std::string_view character = utf8.substr(at, length);
        if (mode == JsonTextMode::Script && character == kLineSeparator) {
            out += "\\u2028";
        } else if (mode == JsonTextMode::Script && character == kParagraphSeparator) {
            out += "\\u2029";
        } else {
            out += character;
        }
        at += length;
    }
    out += '"';
}

std::string JsonString(std::string_view utf8, JsonTextMode mode) {
    std::string out;
    out.reserve(utf8.size() + 2);
    AppendJsonString(out, utf8, mode);
    return out;
}

}  // namespace ostrel
