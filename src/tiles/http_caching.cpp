#include "http_caching.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace ostrel {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool SameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A delta-seconds value ("3600", "\"3600\""); -1 when it is not one. Values
// past a year are cut to a year: nothing needs to be fresher than that.
std::int64_t DeltaSeconds(std::string_view text) {
    text = Trim(text);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    if (text.empty() || text.size() > 18) return text.empty() ? -1 : 365 * 24 * 3600;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return std::min<std::int64_t>(value, 365 * 24 * 3600);
}

}  // namespace

std::int64_t ParseHttpDate(std::string_view text) {
    const std::string date(Trim(text));
    if (date.empty()) return -1;
    const time_t seconds = curl_getdate(date.c_str(), nullptr);
    return seconds < 0 ? -1 : static_cast<std::int64_t>(seconds);
}

Freshness FreshnessOf(const CachingHeaders& headers, std::int64_t now) {
    Freshness freshness;
    std::int64_t maxAge = -1;
    bool revalidateAlways = false;
    std::string_view rest = headers.cacheControl;
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string_view directive = Trim(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const size_t equals = directive.find('=');
        const std::string_view name = Trim(directive.substr(0, equals));
        const std::string_view value = equals == std::string_view::npos ? std::string_view() : directive.substr(equals + 1);
        if (SameWord(name, "no-store")) freshness.mayStore = false;
        else if (SameWord(name, "no-cache")) revalidateAlways = true;
        else if (SameWord(name, "max-age")) maxAge = DeltaSeconds(value);
    }

    // The time the answer has already spent in caches on its way.
    const std::int64_t age = std::max<std::int64_t>(0, DeltaSeconds(headers.age));
    std::int64_t lifetime;
    if (revalidateAlways) {
        lifetime = 0;
    } else if (maxAge >= 0) {
        lifetime = maxAge;
    } else if (!Trim(headers.expires).empty()) {
        const std::int64_t expires = ParseHttpDate(headers.expires);
        const std::int64_t date = ParseHttpDate(headers.date);
        lifetime = expires < 0 ? 0 : expires - (date >= 0 ? date : now);
    } else {
        const std::int64_t modified = ParseHttpDate(headers.lastModified);
        const std::int64_t date = ParseHttpDate(headers.date);
        const std::int64_t reference = date >= 0 ? date : now;
        lifetime = modified >= 0 && modified <= reference
                       ? std::min(kHeuristicFreshnessSeconds, (reference - modified) / 10)
                       : kHeuristicFreshnessSeconds;
    }
    freshness.freshUntil = now + std::max<std::int64_t>(0, lifetime - age);
    return freshness;
}

}  // namespace ostrel
