#include "measurement.hpp"

#include <algorithm>
#include <cstring>

#include "scan_pattern.hpp"
#include "text_encoding.hpp"

namespace ostrel {
namespace {

// The device's patterns, in GBK bytes as it writes them.
// "测量%04d年%02d月%02d日%02d时%02d分%02d秒.nmea"
constexpr const char* kStampPattern =
    "\xB2\xE2\xC1\xBF%04d\xC4\xEA%02d\xD4\xC2%02d\xC8\xD5%02d\xCA\xB1%02d\xB7\xD6%02d\xC3\xEB.nmea";
constexpr const char* kMeasureWord = "\xB2\xE2\xC1\xBF";  // "测量"
// "时间: %04d-%02d-%02d %02d:%02d:%02d\r\n"
constexpr const char* kStampLineFormat = "\xCA\xB1\xBC\xE4: %04d-%02d-%02d %02d:%02d:%02d\r\n";
constexpr std::string_view kMeasurementExtension = ".nmea";

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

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

bool HasMeasurementExtension(std::string_view name) { return Contains(name, kMeasurementExtension); }

std::optional<MeasurementKind> ClassifyMeasurementName(std::string_view name) {
    if (!HasMeasurementExtension(name)) return std::nullopt;
    for (const MeasurementKindNames& candidate : kMeasurementKinds) {
        if (Contains(name, candidate.word)) return candidate.kind;
    }
    return std::nullopt;
}

bool IsVehicleName(std::string_view name) { return Contains(name, MeasurementKindWord(MeasurementKind::Vehicle)); }

bool ParseMeasurementStamp(std::string_view name, MeasurementStamp& stamp) {
    const std::string gbk = Utf8ToGbk(name);
    const char* from = std::strstr(gbk.c_str(), kMeasureWord);
    if (from == nullptr) return false;
    int fields[6] = {};
    ScanPattern(from, kStampPattern, fields, nullptr);
    stamp = MeasurementStamp{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
    return true;
}

void StartMeasurement(Measurement& measurement) {
    const MeasurementStamp& s = measurement.stamp;
    std::snprintf(measurement.results.bytes, sizeof measurement.results.bytes, kStampLineFormat,
                  s.year, s.month, s.day, s.hour, s.minute, s.second);
    measurement.table.count = 0;
    for (TrackPoint& slot : measurement.table.points) slot = TrackPoint{};
}

bool ClassifyLine(const char* line, ResultsText& results) {
    if (strnlen(line, 11) >= 11 && line[0] == '2' && line[1] == '0' && line[4] == '-' &&
        line[10] == ',') {
        return true;
    }
    AppendToResults(results, line);
    return false;
}

std::string ResultsTextAsUtf8(const ResultsText& results) {
    return GbkToUtf8(std::string_view(results.bytes, strnlen(results.bytes, kResultsTextSize)));
}

}  // namespace ostrel
