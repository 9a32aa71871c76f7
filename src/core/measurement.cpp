#include "measurement.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "text_encoding.hpp"

namespace ostrel {
namespace {

// The stamp line, in GBK bytes as the device's companion wrote it:
// "时间: %04d-%02d-%02d %02d:%02d:%02d\r\n"
constexpr const char* kStampLineFormat = "\xCA\xB1\xBC\xE4: %04d-%02d-%02d %02d:%02d:%02d\r\n";

bool IsGbkLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Where text of `length` bytes must end so that no GBK double-byte character
// is cut in two: `length`, or one less when the last byte is a lone lead byte.
size_t GbkSafeLength(const char* text, size_t length) {
    size_t i = 0;
    while (i < length) {
        if (IsGbkLeadByte(static_cast<unsigned char>(text[i]))) {
            if (i + 1 >= length) return i;
            i += 2;
        } else {
            i += 1;
        }
    }
    return length;
}

const MeasurementKindNames& NamesOf(MeasurementKind kind) {
    for (const MeasurementKindNames& names : kMeasurementKinds) {
        if (names.kind == kind) return names;
    }
    return kMeasurementKinds[0];  // every kind is in the table
}

}  // namespace

void AppendToResults(ResultsText& results, const char* line) {
    constexpr size_t kLimit = kResultsTextSize - 1;
    const size_t used = strnlen(results.bytes, kLimit);
    const size_t copied = std::min(std::strlen(line), kLimit - used);
    std::memcpy(results.bytes + used, line, copied);
    const size_t end = used + copied;
    // A text that reaches its limit ends on a whole character. A lead byte
    // there has lost its trail byte, whether this line was cut or it is a
    // one-byte line that came to fill the byte an earlier cut left free.
    results.bytes[end == kLimit ? GbkSafeLength(results.bytes, kLimit) : end] = '\0';
}

const char* MeasurementKindWord(MeasurementKind kind) { return NamesOf(kind).word; }

const char* MeasurementKindName(MeasurementKind kind) { return NamesOf(kind).name; }

void StartMeasurement(Measurement& measurement) {
    const MeasurementStamp& s = measurement.stamp;
    std::snprintf(measurement.results.bytes, sizeof measurement.results.bytes, kStampLineFormat,
                  s.year, s.month, s.day, s.hour, s.minute, s.second);
    measurement.table.count = 0;
    for (TrackPoint& slot : measurement.table.points) slot = TrackPoint{};
}

std::string ResultsTextAsUtf8(const ResultsText& results) {
    return GbkToUtf8(std::string_view(results.bytes, strnlen(results.bytes, kResultsTextSize)));
}

}  // namespace ostrel
