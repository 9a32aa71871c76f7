#include "point_times.hpp"

#include <cstdio>

#include "measurement_file.hpp"
#include "scan_pattern.hpp"

namespace ostrel {
namespace {

// The device's data line, as the core reads it, and its date and time.
constexpr const char* kDataLinePattern = "%*d-%*d-%*d,%*d:%*d:%*d,%lf,%lf";
constexpr const char* kDateTimePattern = "%d-%d-%d,%d:%d:%d";

// The same line buffer as the core's reader: lines longer than 255 bytes are
// classified piece by piece there, so they must be here.
constexpr int kLineBufferSize = 256;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

bool IsValidDateTime(const LocalDateTime& t) {
    return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= DaysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
           t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

std::optional<std::string> FormatIso8601(const LocalDateTime& t) {
    if (!IsValidDateTime(t)) return std::nullopt;
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d+08:00", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return text;
}

std::optional<std::string> FormatReadable(const LocalDateTime& t) {
    if (!IsValidDateTime(t)) return std::nullopt;
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

LocalDateTime FromStamp(const MeasurementStamp& s) {
    return LocalDateTime{s.year, s.month, s.day, s.hour, s.minute, s.second};
}

bool ReadPointTimes(const std::string& path, const TrackTable& table,
                    std::vector<std::optional<LocalDateTime>>& times) {
    times.clear();
    std::FILE* fgps = OpenMeasurementFile(path);
    if (fgps == nullptr) return false;
    times.reserve(static_cast<size_t>(table.count));
    ResultsText discarded;  // ClassifyLine keeps text lines; they are not wanted here
    char buf_r[kLineBufferSize];
    while (times.size() < static_cast<size_t>(table.count) && std::fgets(buf_r, sizeof buf_r, fgps) != nullptr) {
        discarded.bytes[0] = '\0';
        if (!ClassifyLine(buf_r, discarded)) continue;
        double numbers[2];  // latitude, then longitude
        if (ScanPattern(buf_r, kDataLinePattern, nullptr, numbers) != 2) continue;
        const TrackPoint& next = table.points[times.size()];
        if (numbers[0] != next.latitude || numbers[1] != next.longitude) continue;
        int fields[6] = {};
        std::optional<LocalDateTime> time;
        if (ScanPattern(buf_r, kDateTimePattern, fields, nullptr) == 6) {
            time = LocalDateTime{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
            if (!IsValidDateTime(*time)) time.reset();
        }
        times.push_back(time);
    }
    std::fclose(fgps);
    // A file that changed between the two reads leaves points without a time.
    times.resize(static_cast<size_t>(table.count));
    return true;
}

}  // namespace ostrel
