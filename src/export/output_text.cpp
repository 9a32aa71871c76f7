#include "output_text.hpp"

#include <charconv>

#include "text_encoding.hpp"

namespace ostrel {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Calls `ascii(c)` for every ASCII byte and `other(sequence)` for every other
// valid character; each maximal ill-formed part is passed to `other` as U+FFFD.
template <typename Ascii, typename Other>
void ForEachCharacter(std::string_view text, Ascii ascii, Other other) {
    size_t i = 0;
    while (i < text.size()) {
        size_t illFormed = 1;
        const size_t length = WellFormedUtf8Length(text, i, illFormed);
        if (length == 0) {
            other(kReplacement);
            i += illFormed;
            continue;
        }
        if (length == 1) {
            ascii(text[i]);
        } else {
            other(text.substr(i, length));
        }
        i += length;
    }
}

}  // namespace

std::string AsRealText(std::string numberText) {
    if (numberText.find_first_of(".eEn") == std::string::npos) numberText += ".0";  // 'n': inf and nan are left alone
    return numberText;
}

std::string FormatDegrees(double degrees) {
    std::string text = FormatFixed(degrees, 7);
    double back = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    return back == degrees ? text : FormatShortest(degrees);
}

std::string ToValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    ForEachCharacter(
        text, [&](char c) { out += c; }, [&](std::string_view sequence) { out += sequence; });
    return out;
}

void AppendXmlText(std::string& out, std::string_view text) {
    ForEachCharacter(
        text,
        [&](char c) {
            switch (c) {
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '"': out += "&quot;"; break;
                case '\'': out += "&apos;"; break;
                case '\r': break;  // "\r\n" is one line end; a lone '\r' is dropped with it
                case '\n':
                case '\t': out += c; break;
                default:
                    if (static_cast<unsigned char>(c) < 0x20) {
                        out += kReplacement;
                    } else {
                        out += c;
                    }
            }
        },
        [&](std::string_view sequence) { out += sequence; });
}

void AppendCsvField(std::string& out, std::string_view text) {
    const std::string valid = ToValidUtf8(text);
    if (valid.find_first_of(",\"\r\n") == std::string::npos) {
        out += valid;
        return;
    }
    out += '"';
    for (const char c : valid) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendCsvText(std::string& out, std::string_view text) {
    static constexpr std::string_view kFormulaStarts = "=+-@\t\r";
    if (!text.empty() && kFormulaStarts.find(text.front()) != std::string_view::npos) {
        AppendCsvField(out, "'" + std::string(text));
    } else {
        AppendCsvField(out, text);
    }
}

}  // namespace ostrel
