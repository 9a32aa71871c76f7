// Names and arguments of page calls written as JSON string literals, so that
// a page receives them as data whatever characters they hold.
#pragma once

#include <string>
#include <string_view>

namespace ostrel {

// The JSON string literal, double quotes included, whose value is the given
// UTF-8 text. The result is valid JSON and also a valid JavaScript string
// literal that may stand inside an HTML <script> element:
//   - '"' and '\' are escaped; control characters (U+0000 to U+001F) become
//     \b \f \n \r \t or \u00XX;
//   - U+2028 and U+2029 become \u2028 and \u2029 (older script engines end a
//     line at them, even inside a string);
//   - '<' becomes \u003c, so neither "</script>" nor "<!--" can appear.
// Every other character is kept as its UTF-8 bytes. Bytes that are not valid
// UTF-8 (stray continuation bytes, overlong forms, surrogates, code points
// beyond U+10FFFF, a sequence cut short) become U+FFFD, one for each maximal
// ill-formed part, as the Unicode Standard recommends and browsers decode.
std::string EncodeJsonString(std::string_view utf8);

}  // namespace ostrel
