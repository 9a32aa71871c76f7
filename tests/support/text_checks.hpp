// Independent checks of text the program produces, written from the
// standards rather than from the program's own code, for the fuzz targets and
// the hostile-file tests: UTF-8 well-formedness, a strict JSON string
// decoder and a JSON text checker, and the GBK character boundary at the end
// of a cut text.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::testing {

// Stops the run with a message: a fuzz target reports a broken invariant as
// a crash, so that libFuzzer keeps the input.
[[noreturn]] inline void Broken(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s(%d): invariant broken: %s\n", file, line, what);
    std::abort();
}

#define OSTREL_REQUIRE(condition) \
    ((condition) ? (void)0 : ::ostrel::testing::Broken(#condition, __FILE__, __LINE__))

// Decodes one UTF-8 character at `at` (Unicode 15, table 3-7): gives its
// code point and moves `at` past it, or gives nothing for an ill-formed one.
inline std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(at);
    if (b0 < 0x80) {
        ++at;
        return b0;
    }
    std::size_t length;
    char32_t cp;
    unsigned char low = 0x80, high = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        cp = b0 & 0x07;
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;
    } else {
        return std::nullopt;
    }
    if (at + length > text.size()) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char b = byte(at + i);
        if (b < low || b > high) return std::nullopt;
        low = 0x80;
        high = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
    }
    at += length;
    return cp;
}

inline bool IsValidUtf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        if (!DecodeUtf8(text, at)) return false;
    }
    return true;
}

inline void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes the JSON string literal (RFC 8259, section 7) that starts at `at`,
// and moves `at` past its closing quote. Strict: raw control characters,
// unknown escapes, short \u escapes, lone surrogates and ill-formed UTF-8 give
// nothing.
inline std::optional<std::string> DecodeJsonString(std::string_view json, std::size_t& at) {
    if (at >= json.size() || json[at] != '"') return std::nullopt;
    ++at;
    std::string out;
    const auto hex4 = [&](char32_t& value) {
        if (at + 4 > json.size()) return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = json[at++];
            value <<= 4;
            if (c >= '0' && c <= '9') value |= static_cast<char32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') value |= static_cast<char32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') value |= static_cast<char32_t>(c - 'A' + 10);
            else return false;
        }
        return true;
    };
    while (at < json.size()) {
        const unsigned char c = static_cast<unsigned char>(json[at]);
        if (c == '"') {
            ++at;
            return out;
        }
        if (c < 0x20) return std::nullopt;
        if (c != '\\') {
            const std::optional<char32_t> cp = DecodeUtf8(json, at);
            if (!cp) return std::nullopt;
            AppendUtf8(out, *cp);
            continue;
        }
        if (++at >= json.size()) return std::nullopt;
        const char escape = json[at++];
        switch (escape) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                char32_t unit = 0;
                if (!hex4(unit)) return std::nullopt;
                if (unit >= 0xDC00 && unit <= 0xDFFF) return std::nullopt;
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    char32_t low = 0;
                    if (at + 2 > json.size() || json[at] != '\\' || json[at + 1] != 'u') return std::nullopt;
                    at += 2;
                    if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return std::nullopt;
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendUtf8(out, unit);
                break;
            }
            default: return std::nullopt;
        }
    }
    return std::nullopt;  // no closing quote
}

// The whole of `json` is one JSON string literal.
inline std::optional<std::string> DecodeWholeJsonString(std::string_view json) {
    std::size_t at = 0;
    std::optional<std::string> value = DecodeJsonString(json, at);
    if (!value || at != json.size()) return std::nullopt;
    return value;
}

// Skips one JSON value (RFC 8259) at `at`, white space around it included;
// false where it is out of form. Nesting deeper than 64 counts as out of form.
inline bool SkipJsonValue(std::string_view json, std::size_t& at, int depth = 0) {
    const auto space = [&] {
        while (at < json.size() && (json[at] == ' ' || json[at] == '\t' || json[at] == '\n' || json[at] == '\r')) ++at;
    };
    const auto digits = [&] {
        const std::size_t from = at;
        while (at < json.size() && json[at] >= '0' && json[at] <= '9') ++at;
        return at > from;
    };
    space();
    if (at >= json.size() || depth > 64) return false;
    const char c = json[at];
    if (c == '"') {
        if (!DecodeJsonString(json, at)) return false;
    } else if (c == '{' || c == '[') {
        const char close = c == '{' ? '}' : ']';
        ++at;
        space();
        if (at < json.size() && json[at] == close) {
            ++at;
        } else {
            for (;;) {
                if (c == '{') {
                    space();
                    if (!DecodeJsonString(json, at)) return false;
                    space();
                    if (at >= json.size() || json[at++] != ':') return false;
                }
                if (!SkipJsonValue(json, at, depth + 1)) return false;
                if (at >= json.size()) return false;
                if (json[at] == close) {
                    ++at;
                    break;
                }
                if (json[at++] != ',') return false;
            }
        }
    } else if (c == '-' || (c >= '0' && c <= '9')) {
        if (c == '-') ++at;
        if (at < json.size() && json[at] == '0') {
            ++at;
        } else if (!digits()) {
            return false;
        }
        if (at < json.size() && json[at] == '.' && (++at, !digits())) return false;
        if (at < json.size() && (json[at] == 'e' || json[at] == 'E')) {
            ++at;
            if (at < json.size() && (json[at] == '+' || json[at] == '-')) ++at;
            if (!digits()) return false;
        }
    } else {
        bool word = false;
        for (const std::string_view w : {std::string_view("true"), std::string_view("false"), std::string_view("null")}) {
            if (json.substr(at, w.size()) == w) at += w.size(), word = true;
        }
        if (!word) return false;
    }
    space();
    return true;
}

// The whole of `json` is one JSON text.
inline bool IsValidJson(std::string_view json) {
    std::size_t at = 0;
    return SkipJsonValue(json, at) && at == json.size();
}

// True when the GBK text ends in a lead byte that has no trail byte after it:
// walking from the start, 0x81..0xFE followed by 0x40..0xFE (but 0x7F) is one
// double-byte character and every other byte stands alone.
inline bool EndsInLoneGbkLeadByte(std::string_view gbk) {
    std::size_t at = 0;
    bool lone = false;
    while (at < gbk.size()) {
        const unsigned char lead = static_cast<unsigned char>(gbk[at]);
        const bool isLead = lead >= 0x81 && lead <= 0xFE;
        if (isLead && at + 1 < gbk.size()) {
            const unsigned char trail = static_cast<unsigned char>(gbk[at + 1]);
            if (trail >= 0x40 && trail <= 0xFE && trail != 0x7F) {
                at += 2;
                continue;
            }
        }
        lone = isLead && at + 1 == gbk.size();
        ++at;
    }
    return lone;
}

// One CSV line's fields (RFC 4180): a quoted field may hold commas and
// doubled quotes; a CR that ends the line is not part of the last field. No
// field in the tests holds a line end.
inline std::vector<std::string> CsvFields(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

}  // namespace ostrel::testing
