// JSON string literals, for every JSON text the program writes: the exports,
// the summary, `ostrel-cli inspect --json`, and the names and arguments of the
// map page's calls, which a page receives as data whatever they hold.
//
// Every literal is valid JSON (RFC 8259) whatever the bytes given:
//   - '"' and '\' are escaped; control characters (U+0000 to U+001F) become
//     \b \f \n \r \t or \u00XX, and DEL becomes \u007f;
//   - bytes that are not valid UTF-8 (stray continuation bytes, overlong
//     forms, surrogates, code points beyond U+10FFFF, a sequence cut short)
//     become U+FFFD, one for each maximal ill-formed part, as the Unicode
//     Standard recommends and browsers decode;
//   - every other character is kept as its UTF-8 bytes.
#pragma once

#include <string>
#include <string_view>

namespace ostrel {

enum class JsonTextMode {
    // Text for a file or a program that reads JSON.
    Data,
    // Text handed to a script engine, where the literal must also be a valid
    // JavaScript string literal that may stand inside an HTML <script>
    // element: '<' becomes \u003c, so neither "</script>" nor "<!--" can
    // appear, and U+2028 and U+2029 become \u2028 and \u2029 (older script
    // engines end a line at them, even inside a string).
    Script,
};

// Appends the literal, double quotes included, whose value is `utf8`.
void AppendJsonString(std::string& out, std::string_view utf8, JsonTextMode mode);

// The literal alone.
std::string JsonString(std::string_view utf8, JsonTextMode mode);

}  // namespace ostrel
