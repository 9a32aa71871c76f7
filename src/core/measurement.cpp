#include "measurement.hpp"

#include <algorithm>
#include <cmath>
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
constexpr const char* kDataLinePattern = "%*d-%*d-%*d,%*d:%*d:%*d,%lf,%lf";

struct KindWord {
    MeasurementKind kind;
    std::string_view word;  // UTF-8
};

// In the order they are tested: a name with both 面积 and 车载 is an area.
constexpr KindWord kKindWords[] = {
    {MeasurementKind::Area, "面积"},
    {MeasurementKind::Vehicle, "车载"},
    {MeasurementKind::LengthWidth, "长宽"},
    {MeasurementKind::Distance, "距离"},
};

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

// A position the device can have measured: finite, on Earth. Anything else
// (nan, inf, 1e999, a longitude of 6500) would poison the plot's arithmetic.
bool IsPositionOnEarth(double latitude, double longitude) {
    return std::isfinite(latitude) && std::isfinite(longitude) && latitude >= -90.0 &&
           latitude <= 90.0 && longitude >= -180.0 && longitude <= 180.0;
}

}  // namespace

std::string_view FileNameOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::optional<MeasurementKind> ClassifyMeasurementName(std::string_view name) {
    if (!Contains(name, ".nmea")) return std::nullopt;
    for (const KindWord& candidate : kKindWords) {
        if (Contains(name, candidate.word)) return candidate.kind;
    }
    return std::nullopt;
}

bool IsVehicleName(std::string_view name) { return Contains(name, "车载"); }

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

void ReadMeasurementFile(std::FILE* fgps, Measurement& measurement) {
    TrackTable& table = measurement.table;
    const MeasurementStamp& s = measurement.stamp;
    const std::int32_t timeKey = s.hour * 10000 + s.minute * 100 + s.second;
    char buf_r[256];
    while (std::fgets(buf_r, sizeof buf_r, fgps) != nullptr) {
        if (!ClassifyLine(buf_r, measurement.results)) continue;
        double numbers[2];  // latitude, then longitude, as the line gives them
        if (ScanPattern(buf_r, kDataLinePattern, nullptr, numbers) != 2) continue;
        const double m_latitude = numbers[0];
        const double m_longitude = numbers[1];
        if (!IsPositionOnEarth(m_latitude, m_longitude)) continue;
        if (table.count >= kTrackCapacity) continue;
        table.points[table.count] = TrackPoint{m_longitude, m_latitude, timeKey};
        ++table.count;
    }
}

std::string ResultsTextAsUtf8(const ResultsText& results) {
    return GbkToUtf8(std::string_view(results.bytes, strnlen(results.bytes, kResultsTextSize)));
}

}  // namespace ostrel
