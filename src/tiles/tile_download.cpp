#include "tile_download.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "image_kind.hpp"

#ifndef OSTREL_VERSION
#define OSTREL_VERSION "0"
#endif

namespace ostrel {
namespace {

// What one transfer collects.
struct Transfer {
    std::string body;
    bool tooLarge = false;
    std::string contentType, etag, lastModified, cacheControl, expires, date, age;
    const std::atomic<bool>* cancel = nullptr;
};

size_t TakeBody(char* data, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const size_t bytes = size * count;
    if (transfer->body.size() + bytes > kMaxTileBytes) {
        transfer->tooLarge = true;
        return 0;  // ends the transfer
    }
    transfer->body.append(data, bytes);
    return bytes;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

size_t TakeHeader(char* data, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const size_t bytes = size * count;
    const std::string_view line(data, bytes);
    // A redirect's or an interim answer's headers are not the tile's.
    if (line.rfind("HTTP/", 0) == 0) {
        const std::atomic<bool>* cancel = transfer->cancel;
        *transfer = Transfer();
        transfer->cancel = cancel;
        return bytes;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return bytes;
    std::string name(Trimmed(line.substr(0, colon)));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    // Header values are kept short: nothing here needs more.
    const std::string value(Trimmed(line.substr(colon + 1)).substr(0, 512));
    if (name == "content-type") transfer->contentType = value;
    else if (name == "etag") transfer->etag = value;
    else if (name == "last-modified") transfer->lastModified = value;
    else if (name == "cache-control") transfer->cacheControl = value;
    else if (name == "expires") transfer->expires = value;
    else if (name == "date") transfer->date = value;
    else if (name == "age") transfer->age = value;
    return bytes;
}

int CheckCancel(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* transfer = static_cast<const Transfer*>(context);
    return transfer->cancel && transfer->cancel->load() ? 1 : 0;
}

void InitialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

const std::string& TileUserAgent() {
    static const std::string agent =
        std::string("Ostrel/") + OSTREL_VERSION + " (+map tiles for a desktop field measurement viewer)";
    return agent;
}

TileDownloader::TileDownloader() {
    InitialiseCurlOnce();
    m_handle = curl_easy_init();
}

TileDownloader::~TileDownloader() {
    if (m_handle) curl_easy_cleanup(static_cast<CURL*>(m_handle));
}

DownloadResult TileDownloader::Get(const std::string& url, const std::string& etag, const std::string& lastModified,
                                   const std::atomic<bool>& cancel, std::int64_t now) {
    DownloadResult result;
    CURL* curl = static_cast<CURL*>(m_handle);
    if (!curl) {
        result.reason = "libcurl could not be started";
        return result;
    }
    curl_easy_reset(curl);
    Transfer transfer;
    transfer.cancel = &cancel;
    curl_slist* headers = curl_slist_append(nullptr, "Accept: image/png,image/jpeg,image/webp,image/*;q=0.8");
    if (!etag.empty()) headers = curl_slist_append(headers, ("If-None-Match: " + etag).c_str());
    if (!lastModified.empty()) headers = curl_slist_append(headers, ("If-Modified-Since: " + lastModified).c_str());

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, TileUserAgent().c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kDownloadTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxTileBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, TakeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, TakeHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, CheckCancel);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

    const CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);

    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.outcome = DownloadResult::Outcome::Refused;
        result.reason = "the answer is larger than a tile can be (2 MB)";
        return result;
    }
    if (code != CURLE_OK) {
        result.outcome = DownloadResult::Outcome::Unreachable;
        result.reason = code == CURLE_ABORTED_BY_CALLBACK ? "cancelled"
                        : code == CURLE_OPERATION_TIMEDOUT ? "no answer within 10 s"
                                                           : curl_easy_strerror(code);
        return result;
    }
    const CachingHeaders caching{transfer.cacheControl, transfer.expires, transfer.date, transfer.age,
                                 transfer.lastModified};
    if (result.status == 304 && (!etag.empty() || !lastModified.empty())) {
        result.outcome = DownloadResult::Outcome::NotModified;
        result.freshness = FreshnessOf(caching, now);
        return result;
    }
    result.outcome = DownloadResult::Outcome::Refused;
    if (result.status != 200) {
        result.reason = "HTTP status " + std::to_string(result.status);
        return result;
    }
    const std::optional<std::string_view> mime = ImageMimeType(transfer.body);
    if (!mime) {
        result.reason = "the answer is not an image (" +
                        (transfer.contentType.empty() ? std::string("no type") : transfer.contentType.substr(0, 60)) +
                        ")";
        return result;
    }
    result.outcome = DownloadResult::Outcome::Image;
    result.tile = Tile{std::move(transfer.body), std::string(*mime)};
    result.etag = transfer.etag;
    result.lastModified = transfer.lastModified;
    result.freshness = FreshnessOf(caching, now);
    return result;
}

}  // namespace ostrel
