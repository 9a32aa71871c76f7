// The NMEA 0183 log reader on arbitrary bytes, and the content test on their
// first 4 KiB. After every run the track must hold only what the rest of the
// program relies on: finite positions on Earth, times of day and calendar
// dates that exist, no more fixes and counts than the input has '$' signs.
// And the reader starts each line afresh: a whole sentence put before the
// input adds exactly its own fix and changes nothing else.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "nmea_log.hpp"
#include "text_checks.hpp"

namespace {

using ostrel::CalendarDate;
using ostrel::LogFix;
using ostrel::LogTrack;

LogTrack Read(const std::uint8_t* data, std::size_t size) {
    std::FILE* stream =
        size > 0 ? fmemopen(const_cast<std::uint8_t*>(data), size, "rb") : std::fopen("/dev/null", "rb");
    OSTREL_REQUIRE(stream != nullptr);
    LogTrack track;
    ostrel::ReadNmeaLog(stream, track);
    std::fclose(stream);
    return track;
}

bool IsDate(const CalendarDate& date) {
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (date.year < 1980 || date.month < 1 || date.month > 12 || date.day < 1) return false;
    const bool leap = (date.year % 4 == 0 && date.year % 100 != 0) || date.year % 400 == 0;
    return date.day <= (date.month == 2 && !leap ? 28 : kDays[date.month - 1]);
}

bool SameFix(const LogFix& a, const LogFix& b) {
    if (a.latitude != b.latitude || a.longitude != b.longitude || a.time.has_value() != b.time.has_value()) {
        return false;
    }
    if (!a.time) return true;
    const auto& s = *a.time;
    const auto& t = *b.time;
    if (s.hour != t.hour || s.minute != t.minute || s.second != t.second || s.date.has_value() != t.date.has_value()) {
        return false;
    }
    return !s.date || (s.date->year == t.date->year && s.date->month == t.date->month && s.date->day == t.date->day);
}

// A fix without a time: it can merge with nothing and dates nothing.
constexpr char kPrefix[] = "$GPGLL,4807.038,S,01131.000,W*66\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ostrel::LooksLikeNmeaLog(std::string_view(reinterpret_cast<const char*>(data), size < 4096 ? size : 4096));

    const LogTrack track = Read(data, size);
    OSTREL_REQUIRE(track.error.empty() && !track.closedOutline);
    OSTREL_REQUIRE(track.skipped.badChecksums >= 0 && track.skipped.noFix >= 0 && track.skipped.unreadable >= 0);
    const std::size_t sentences = static_cast<std::size_t>(std::count(data, data + size, '$'));
    OSTREL_REQUIRE(track.fixes.size() + track.skipped.badChecksums + track.skipped.noFix + track.skipped.unreadable <=
                   sentences);
    for (const LogFix& fix : track.fixes) {
        OSTREL_REQUIRE(std::isfinite(fix.latitude) && std::isfinite(fix.longitude));
        OSTREL_REQUIRE(fix.latitude >= -90.0 && fix.latitude <= 90.0);
        OSTREL_REQUIRE(fix.longitude >= -180.0 && fix.longitude <= 180.0);
        if (!fix.time) continue;
        OSTREL_REQUIRE(fix.time->hour >= 0 && fix.time->hour <= 23);
        OSTREL_REQUIRE(fix.time->minute >= 0 && fix.time->minute <= 59);
        OSTREL_REQUIRE(fix.time->second >= 0.0 && fix.time->second < 61.0);
        OSTREL_REQUIRE(!fix.time->date || IsDate(*fix.time->date));
    }

    std::string prefixed = kPrefix;
    prefixed.append(reinterpret_cast<const char*>(data), size);
    const LogTrack after = Read(reinterpret_cast<const std::uint8_t*>(prefixed.data()), prefixed.size());
    OSTREL_REQUIRE(after.fixes.size() == track.fixes.size() + 1);
    OSTREL_REQUIRE(after.fixes[0].latitude == -(48 + 7.038 / 60) && !after.fixes[0].time);
    for (std::size_t i = 0; i < track.fixes.size(); ++i) OSTREL_REQUIRE(SameFix(after.fixes[i + 1], track.fixes[i]));
    OSTREL_REQUIRE(after.skipped.badChecksums == track.skipped.badChecksums);
    OSTREL_REQUIRE(after.skipped.noFix == track.skipped.noFix);
    OSTREL_REQUIRE(after.skipped.unreadable == track.skipped.unreadable);
    return 0;
}
