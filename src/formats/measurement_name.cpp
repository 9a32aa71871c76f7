/*
 * Reads a measurement's kind and start time out of its file name by plain substring searches. The
 * kind words are looked for in the name as given, while the stamp is scanned only after conversion
 * to GBK, because its pattern is written in GBK bytes. No function keeps state, so they may be
 * called in any order.
 */
#include "measurement_name.hpp"

#include <cstring>
#include <string>

#include "scan_pattern.hpp"
#include "text_encoding.hpp"

namespace ostrel {
namespace {

// The device's stamp pattern, in GBK bytes as it writes it:
// "测量%04d年%02d月%02d日%02d时%02d分%02d秒.nmea"
constexpr const char* kStampPattern =
    "\xB2\xE2\xC1\xBF%04d\xC4\xEA%02d\xD4\xC2%02d\xC8\xD5%02d\xCA\xB1%02d\xB7\xD6%02d\xC3\xEB.nmea";
constexpr const char* kMeasureWord = "\xB2\xE2\xC1\xBF";  // "测量"
constexpr std::string_view kMeasurementExtension = ".nmea";

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace

bool HasMeasurementExtension(std::string_view name) { return Contains(name, kMeasurementExtension); }

std::optional<MeasurementKind> ClassifyMeasurementName(std::string_view name) {
    if (!HasMeasurementExtension(name)) return std::nullopt;
    // The first word found in table order wins, even if another stands earlier in the name.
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
    // The count of values read is ignored: "测量2015年04月.nmea" gives 2015, 4 and four zeros, and
    // still returns true.
    ScanPattern(from, kStampPattern, fields, nullptr);
    stamp = MeasurementStamp{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
    return true;
}

}  // namespace ostrel
