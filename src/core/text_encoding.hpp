// Conversion between the device's GBK (code page 936) and UTF-8.
//
// The device writes GBK whatever the desktop's locale, so these conversions
// never look at the locale. Characters that have no counterpart become '?',
// the way the platform's own code-page conversion substitutes them.
#pragma once

#include <string>
#include <string_view>

namespace ostrel {

// UTF-8 to GBK. A character outside GBK, or a byte that is not valid UTF-8,
// becomes '?'.
std::string Utf8ToGbk(std::string_view utf8);

// GBK to UTF-8. A byte sequence that is not valid GBK becomes U+FFFD.
std::string GbkToUtf8(std::string_view gbk);

}  // namespace ostrel
