#include "text_encoding.hpp"

#include <iconv.h>

#include <cerrno>

namespace ostrel {
namespace {

// "CP936" is GBK with the euro sign at 0x80, as the device's platform has it.
constexpr const char* kDeviceCodePage = "CP936";

// Converts with iconv; `replacement` stands for each input sequence that
// cannot be converted, and `skipInvalid` says how many input bytes it covers.
template <typename SkipInvalid>
std::string Convert(const char* to, const char* from, std::string_view in,
                    std::string_view replacement, SkipInvalid skipInvalid) {
    std::string out;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return out;
    out.reserve(in.size() * 2 + 4);
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char chunk[256];
    while (inLeft > 0) {
        char* outPtr = chunk;
        size_t outLeft = sizeof chunk;
        const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(chunk, static_cast<size_t>(outPtr - chunk));
        if (rc != static_cast<size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL (a sequence cut short at the end): substitute.
        out.append(replacement);
        const size_t skip = skipInvalid(reinterpret_cast<unsigned char*>(inPtr), inLeft);
        inPtr += skip;
        inLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

// Length of the UTF-8 sequence that starts at p (at least 1, at most left).
size_t Utf8SequenceLength(const unsigned char* p, size_t left) {
    size_t len = 1;
    if (p[0] >= 0xF0) len = 4;
    else if (p[0] >= 0xE0) len = 3;
    else if (p[0] >= 0xC0) len = 2;
    size_t valid = 1;
    while (valid < len && valid < left && (p[valid] & 0xC0) == 0x80) ++valid;
    return valid;
}

// A GBK lead byte with a trail byte covers two bytes, anything else one.
size_t GbkSequenceLength(const unsigned char* p, size_t left) {
    return (p[0] >= 0x81 && p[0] <= 0xFE && left >= 2 && p[1] >= 0x40 && p[1] != 0x7F) ? 2 : 1;
}

}  // namespace

std::size_t WellFormedUtf8Length(std::string_view text, std::size_t at, std::size_t& illFormed) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    illFormed = 1;
    if (lead < 0x80) return 1;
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
        illFormed = i + 1;
    }
    return length;
}

std::string Utf8ToGbk(std::string_view utf8) {
    return Convert(kDeviceCodePage, "UTF-8", utf8, "?", Utf8SequenceLength);
}

std::string GbkToUtf8(std::string_view gbk) {
    return Convert("UTF-8", kDeviceCodePage, gbk, "\xEF\xBF\xBD", GbkSequenceLength);
}

}  // namespace ostrel
