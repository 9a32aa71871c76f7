#include "clock_time.hpp"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

TEST(PointTimes, CalendarAndClock) {
    struct {
        LocalDateTime time;
        bool valid;
    } const cases[] = {
        {{2015, 4, 9, 20, 25, 1}, true},
        {{2016, 2, 29, 0, 0, 0}, true},    // leap year
        {{2000, 2, 29, 23, 59, 59}, true},  // divisible by 400
        {{1900, 2, 29, 12, 0, 0}, false},  // divisible by 100 only
        {{2015, 2, 29, 12, 0, 0}, false},
        {{2015, 4, 31, 12, 0, 0}, false},
        {{2015, 13, 1, 12, 0, 0}, false},
        {{2015, 4, 9, 24, 0, 0}, false},
        {{2015, 4, 9, 12, 60, 0}, false},
        {{2015, 4, 9, 12, 0, 60}, false},
        {{0, 0, 0, 0, 0, 0}, false},  // the stamp of a name that did not match its pattern
    };
    for (const auto& c : cases) {
        const LocalDateTime& t = c.time;
        EXPECT_EQ(IsValidDateTime(t), c.valid) << t.year << "-" << t.month << "-" << t.day << " " << t.hour;
        EXPECT_EQ(FormatIso8601(t, kBeijingUtcOffsetMinutes).has_value(), c.valid);
    }
    EXPECT_EQ(FormatIso8601({2015, 4, 9, 20, 25, 1}, kBeijingUtcOffsetMinutes), "2015-04-09T20:25:01+08:00");
    EXPECT_EQ(FormatReadable({2015, 4, 9, 8, 5, 0}), "2015-04-09 08:05:00");
}

// Every time written out says its zone: the device's Beijing time, a log's
// UTC, or a clock behind UTC.
TEST(PointTimes, TheZoneFollowsTheClock) {
    const LocalDateTime t{2015, 4, 9, 20, 25, 1};
    EXPECT_EQ(FormatIso8601(t, 0), "2015-04-09T20:25:01Z");
    EXPECT_EQ(FormatIso8601(t, -(3 * 60 + 30)), "2015-04-09T20:25:01-03:30");
    EXPECT_EQ(FormatIso8601(t, 5 * 60 + 45), "2015-04-09T20:25:01+05:45");
}

}  // namespace
}  // namespace ostrel
