#include "fixed_text.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

namespace ostrel {

std::size_t FormatFixed6(double value, char (&text)[kFixedTextSize]) {
    if (std::isnan(value)) {
        std::strcpy(text, std::signbit(value) ? "-nan" : "nan");
        return std::strlen(text);
    }
    if (std::isinf(value)) {
        std::strcpy(text, value < 0 ? "-inf" : "inf");
        return std::strlen(text);
    }
    // to_chars with a precision rounds as printf does in the "C" locale.
    const auto written = std::to_chars(text, text + kFixedTextSize - 1, value, std::chars_format::fixed, 6);
    *written.ptr = '\0';
    return static_cast<std::size_t>(written.ptr - text);
}

std::string FormatFixed(double value, int decimals) {
    char text[400];  // the widest double in fixed notation with a few decimals
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}

std::string FormatShortest(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

}  // namespace ostrel
