#include "ogr_time.hpp"

#include <cmath>

namespace ostrel {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's
// civil-from-days algorithms).
long DaysFromCivil(int year, int month, int day) {
    year -= month <= 2;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yearOfEra = year - era * 400;
    const long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CalendarDate CivilFromDays(long days) {
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = days - era * 146097;
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
    return CalendarDate{year, month, day};
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<UtcTime> UtcFromOgrDate(const OGRField& field) {
    const auto& d = field.Date;
    const double second = d.Second;
    if (d.Year < 0 || d.Year > 9999 || d.Month < 1 || d.Month > 12 || d.Day < 1 ||
        d.Day > DaysInMonth(d.Year, d.Month) || d.Hour > 23 || d.Minute > 59 ||
        !(second >= 0.0 && second < 61.0)) {
        return std::nullopt;
    }
    // Zones are whole quarter hours, so seconds never carry into minutes.
    const int offsetMinutes = d.TZFlag > 1 ? (d.TZFlag - 100) * 15 : 0;
    const int minuteOfDay = d.Hour * 60 + d.Minute - offsetMinutes;
    const int dayShift = minuteOfDay >= 0 ? minuteOfDay / 1440 : -((1439 - minuteOfDay) / 1440);
    const int utcMinuteOfDay = minuteOfDay - dayShift * 1440;

    UtcTime time;
    time.date = dayShift == 0 ? CalendarDate{d.Year, d.Month, d.Day}
                              : CivilFromDays(DaysFromCivil(d.Year, d.Month, d.Day) + dayShift);
    time.hour = utcMinuteOfDay / 60;
    time.minute = utcMinuteOfDay % 60;
    const double rounded = std::round(second * 1000.0) / 1000.0;
    time.second = rounded < 61.0 ? rounded : second;
    return time;
}

std::optional<UtcTime> UtcFromIsoText(const std::string& text) {
    OGRField field;
    if (!OGRParseDate(text.c_str(), &field, 0)) return std::nullopt;
    return UtcFromOgrDate(field);
}

}  // namespace ostrel
