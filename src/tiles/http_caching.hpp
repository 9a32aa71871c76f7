// How long a downloaded tile stays fresh, from the answer's caching headers,
// as a private cache (RFC 9111) reads them.
#pragma once

#include <cstdint>
#include <string_view>

namespace ostrel {

// The caching headers of one answer, as the server sent them (empty when
// absent).
struct CachingHeaders {
    std::string_view cacheControl;
    std::string_view expires;
    std::string_view date;
    std::string_view age;
    std::string_view lastModified;
};

struct Freshness {
    bool mayStore = true;       // false for "no-store": the tile is shown, never kept
    std::int64_t freshUntil = 0;  // seconds since the epoch; at or before "now" means revalidate
};

// Without any freshness information a tile is taken as fresh for a tenth of
// its age since Last-Modified, at most this long, or for this long when there
// is no Last-Modified either.
constexpr std::int64_t kHeuristicFreshnessSeconds = 24 * 60 * 60;

// The freshness of an answer received at `now` (seconds since the epoch).
// "max-age" wins over Expires; "no-cache" and "must-revalidate" with no
// lifetime mean revalidate every time; an Expires that cannot be read counts
// as already expired; the Age header shortens the lifetime.
Freshness FreshnessOf(const CachingHeaders& headers, std::int64_t now);

// An HTTP date (RFC 9110: IMF-fixdate, and the obsolete RFC 850 and asctime
// forms) in seconds since the epoch, or -1 when it cannot be read.
std::int64_t ParseHttpDate(std::string_view text);

}  // namespace ostrel
