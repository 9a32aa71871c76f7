/*
 * Checks a GDAL date field and shifts it by its zone to UTC; text takes the same path once GDAL's
 * parser has filled such a field.
 */
#include "ogr_time.hpp"

#include <cmath>

#include "clock_time.hpp"

namespace ostrel {

std::optional<UtcTime> UtcFromOgrDate(const OGRField& field) {
    const auto& d = field.Date;
    const double second = d.Second;
    // The month is tested before DaysInMonth gets it; the negated test also refuses NaN seconds.
    if (d.Year < 0 || d.Year > 9999 || d.Month < 1 || d.Month > 12 || d.Day < 1 ||
        d.Day > DaysInMonth(d.Year, d.Month) || d.Hour > 23 || d.Minute > 59 ||
        !(second >= 0.0 && second < 61.0)) {
        return std::nullopt;
    }
    // Zones are whole quarter hours, so seconds never carry into minutes.
    const int offsetMinutes = d.TZFlag > 1 ? (d.TZFlag - 100) * 15 : 0;
    const int minuteOfDay = d.Hour * 60 + d.Minute - offsetMinutes;
    // Rounds down for negative minutes too: 00:30 at +01:00 gives -30, a shift of -(1469 / 1440) =
    // -1 and minute 1410, 23:30 the day before.
    const int dayShift = minuteOfDay >= 0 ? minuteOfDay / 1440 : -((1439 - minuteOfDay) / 1440);
    const int utcMinuteOfDay = minuteOfDay - dayShift * 1440;

    UtcTime time;
    time.date = dayShift == 0 ? CalendarDate{d.Year, d.Month, d.Day}
                              : CivilFromDays(DaysFromCivil(d.Year, d.Month, d.Day) + dayShift);
    time.hour = utcMinuteOfDay / 60;
    time.minute = utcMinuteOfDay % 60;
    const double rounded = std::round(second * 1000.0) / 1000.0;
    // 60.9996 would round to 61, outside the range checked above, so it stays unrounded.
    time.second = rounded < 61.0 ? rounded : second;
    return time;
}

std::optional<UtcTime> UtcFromIsoText(const std::string& text) {
    OGRField field;
    if (!OGRParseDate(text.c_str(), &field, 0)) return std::nullopt;
    return UtcFromOgrDate(field);
}

}  // namespace ostrel
