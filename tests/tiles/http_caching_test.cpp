// How long a downloaded tile stays fresh, from its answer's headers.
#include <gtest/gtest.h>

#include "http_caching.hpp"

namespace ostrel {
namespace {

// 2015-10-21 07:28:00 UTC
constexpr std::int64_t kNow = 1445412480;
constexpr const char* kNowText = "Wed, 21 Oct 2015 07:28:00 GMT";

// Each row gives the headers of one answer and the lifetime expected from them, counted from kNow.
// With an Age of 30, a max-age of 100 leaves 70 seconds; with an Age of 500 it leaves 0, not -400.
// A Last-Modified two days back gives a tenth of 172800, so 17280 seconds.
TEST(HttpCaching, FreshnessFromTheHeaders) {
    struct Case {
        const char* why;
        CachingHeaders headers;
        bool mayStore;
        std::int64_t lifetime;  // seconds from now
    } cases[] = {
        {"max-age", {"max-age=604800", "", kNowText, "", ""}, true, 604800},
        {"directives in any case and order", {"public, MAX-AGE=60, stale-while-revalidate=30", "", "", "", ""}, true, 60},
        {"a quoted max-age", {"max-age=\"120\"", "", "", "", ""}, true, 120},
        {"max-age wins over Expires", {"max-age=10", "Thu, 22 Oct 2015 07:28:00 GMT", kNowText, "", ""}, true, 10},
        {"the Age spent in caches counts", {"max-age=100", "", "", "30", ""}, true, 70},
        {"older than its max-age already", {"max-age=100", "", "", "500", ""}, true, 0},
        {"Expires against the server's Date", {"", "Wed, 21 Oct 2015 08:28:00 GMT", kNowText, "", ""}, true, 3600},
        {"Expires in the past", {"", "Tue, 20 Oct 2015 07:28:00 GMT", kNowText, "", ""}, true, 0},
        {"an Expires nobody can read is already past", {"", "0", kNowText, "", ""}, true, 0},
        {"no-cache: revalidate every time", {"no-cache, max-age=3600", "", "", "", ""}, true, 0},
        {"no-store: shown, never kept", {"no-store", "", "", "", ""}, false, kHeuristicFreshnessSeconds},
        {"a tenth of the time since Last-Modified", {"", "", kNowText, "", "Mon, 19 Oct 2015 07:28:00 GMT"}, true,
         2 * 86400 / 10},
        {"that tenth is at most a day", {"", "", kNowText, "", "Thu, 01 Jan 2015 00:00:00 GMT"}, true,
         kHeuristicFreshnessSeconds},
        {"nothing at all: a day", {"", "", "", "", ""}, true, kHeuristicFreshnessSeconds},
        {"a max-age beyond a year is a year", {"max-age=99999999999999999999", "", "", "", ""}, true, 365 * 86400},
        {"a max-age that is no number is ignored", {"max-age=soon", "", "", "", ""}, true, kHeuristicFreshnessSeconds},
    };
    for (const Case& c : cases) {
        const Freshness freshness = FreshnessOf(c.headers, kNow);
        // Storing and lifetime are checked apart: the no-store row expects false here and still a
        // full heuristic lifetime below.
        EXPECT_EQ(freshness.mayStore, c.mayStore) << c.why;
        // freshUntil is an absolute time, so kNow is taken off to compare it with the table's
        // seconds. An answer that is already stale must come out as exactly kNow, which gives 0.
        EXPECT_EQ(freshness.freshUntil - kNow, c.lifetime) << c.why;
    }
}

TEST(HttpCaching, TheThreeDateForms) {
    EXPECT_EQ(ParseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT"), 784111777);
    // The two-digit year 94 has to be read as 1994 to reach the same second as the other forms.
    EXPECT_EQ(ParseHttpDate("Sunday, 06-Nov-94 08:49:37 GMT"), 784111777);
    // This form names no zone and pads the day with a second space; it is still read as UTC.
    EXPECT_EQ(ParseHttpDate("Sun Nov  6 08:49:37 1994"), 784111777);
    // -1 marks a text that is no date, so a caller must test for it before doing sums with the
    // result.
    EXPECT_EQ(ParseHttpDate(""), -1);
    EXPECT_EQ(ParseHttpDate("yesterday-ish"), -1);
}

}  // namespace
}  // namespace ostrel
