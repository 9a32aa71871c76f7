// Clock times of the track: the stamp in the file's name and each data line's
// own date and time.
//
// The device keeps Beijing time (UTC+08:00) and writes no zone; the exports
// say so explicitly. The core's TrackPoint keeps only the stamp's time of day,
// so the data lines' own times are read here in a pass of our own over the
// file, matched to the table's points in order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "measurement.hpp"

namespace ostrel {

// Date and time of day, local to the device (Beijing time).
struct LocalDateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// True for a real calendar date (Gregorian, years 1 to 9999) and a time of
// day from 00:00:00 to 23:59:59.
bool IsValidDateTime(const LocalDateTime& time);

// "2015-04-09T20:25:01+08:00" (ISO 8601 / RFC 3339); none for a time that
// IsValidDateTime refuses, such as the zero stamp of a name that did not
// match its pattern.
std::optional<std::string> FormatIso8601(const LocalDateTime& time);

// "2015-04-09 20:25:01"; none as above.
std::optional<std::string> FormatReadable(const LocalDateTime& time);

LocalDateTime FromStamp(const MeasurementStamp& stamp);

// Reads the date and time of every data line of the file at `path` that the
// core kept as a point of `table`, in table order: the file is read in the
// same 255-byte pieces and its lines told apart by the same test, and a data
// line counts only when its two numbers are those of the table's next point
// (a line the core skipped cannot hold the numbers of a kept point, so the
// two passes stay in step without repeating the core's rules). An entry is
// none where the line's date or time is not a valid clock reading. Gives
// false, and no times, when the file cannot be opened.
bool ReadPointTimes(const std::string& path, const TrackTable& table,
                    std::vector<std::optional<LocalDateTime>>& times);

}  // namespace ostrel
