// Clock readings of a measurement: the stamp in the device's file name and
// each data line's own date and time, or the times of a log's fixes.
//
// The device keeps Beijing time (UTC+08:00) and writes no zone; whoever
// writes a time out says which zone it is in.
#pragma once

#include <optional>
#include <string>

namespace ostrel {

// How far ahead of UTC the device's clock runs.
constexpr int kBeijingUtcOffsetMinutes = 8 * 60;

// A date and a time of day as a clock showed them.
struct LocalDateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// A day of the proleptic Gregorian calendar.
struct CivilDate {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
};

// The days of a month (28 to 31) of a year; `month` is 1..12.
int DaysInMonth(int year, int month);

// Days since 1970-01-01 of a proleptic Gregorian date, and back, for any
// date a `long` holds (H. Hinnant's days-from-civil algorithms).
long DaysFromCivil(int year, int month, int day);
CivilDate CivilFromDays(long days);

// True for a real calendar date (Gregorian, years 1 to 9999) and a time of
// day from 00:00:00 to 23:59:59.
bool IsValidDateTime(const LocalDateTime& time);

// "2015-04-09T20:25:01+08:00" (ISO 8601 / RFC 3339) for a clock
// `utcOffsetMinutes` ahead of UTC ("Z" for UTC itself); none for a time that
// IsValidDateTime refuses, such as the zero stamp of a name that did not
// match its pattern.
std::optional<std::string> FormatIso8601(const LocalDateTime& time, int utcOffsetMinutes);

// "2015-04-09 20:25:01"; none as above.
std::optional<std::string> FormatReadable(const LocalDateTime& time);

}  // namespace ostrel
