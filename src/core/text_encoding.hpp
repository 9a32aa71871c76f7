// Conversion between the device's GBK (code page 936) and UTF-8.
//
// The device writes GBK whatever the desktop's locale, so these conversions
// never look at the locale. Characters that have no counterpart become '?',
// the way the platform's own code-page conversion substitutes them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ostrel {

// UTF-8 to GBK. A character outside GBK, or a byte that is not valid UTF-8,
// becomes '?'.
std::string Utf8ToGbk(std::string_view utf8);

// GBK to UTF-8. A byte sequence that is not valid GBK becomes U+FFFD.
std::string GbkToUtf8(std::string_view gbk);

// Length of the well-formed UTF-8 character that starts at text[at] (1 for
// ASCII), or zero when none starts there: overlong forms, surrogates and
// values above U+10FFFF are not characters (RFC 3629). For zero, `illFormed`
// tells how many bytes form the maximal ill-formed part that one U+FFFD
// replaces (at least one). `at` must lie inside the text.
std::size_t WellFormedUtf8Length(std::string_view text, std::size_t at, std::size_t& illFormed);

}  // namespace ostrel
