// One tile fetched over HTTP(S) with libcurl, as a polite client of a tile
// service: a User-Agent that names Ostrel and its version, revalidation with
// the validators of a stored copy, ten seconds at most, redirects only to
// http(s), and no body past the largest tile.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "http_caching.hpp"
#include "tile.hpp"

namespace ostrel {

constexpr long kDownloadTimeoutMs = 10000;

// "Ostrel/<version> (+map tiles for a field measurement viewer)".
const std::string& TileUserAgent();

struct DownloadResult {
    enum class Outcome {
        Image,        // a new image: `tile`, validators and freshness are set
        NotModified,  // the stored copy is still good: freshness is set
        Refused,      // the server answered, but not with an image (status, type, size)
        Unreachable,  // no answer: no connection, a timeout, cancelled
    };
    Outcome outcome = Outcome::Unreachable;
    Tile tile;
    std::string etag;
    std::string lastModified;
    Freshness freshness;
    long status = 0;     // the HTTP status, 0 without one
    std::string reason;  // for Refused and Unreachable, one line; never holds the URL
};

// A connection to tile servers, reused from one download to the next. One
// thread at a time.
class TileDownloader {
public:
    TileDownloader();
    ~TileDownloader();
    TileDownloader(const TileDownloader&) = delete;
    TileDownloader& operator=(const TileDownloader&) = delete;

    // Fetches `url`. With an etag or a last-modified date of a stored copy
    // the request is conditional. `cancel` becoming true ends the transfer
    // (Unreachable). `now` is the time the answer's freshness counts from.
    DownloadResult Get(const std::string& url, const std::string& etag, const std::string& lastModified,
                       const std::atomic<bool>& cancel, std::int64_t now);

private:
    void* m_handle;  // CURL*
};

}  // namespace ostrel
