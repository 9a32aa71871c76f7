// RecognizeOgrLog and ReadOgrLog on arbitrary bytes. GDAL itself is not instrumented: what is explored is our own code
// (the recognition, the KML track scan and its padding, the collection of
// fixes), with GDAL's drivers behind it. After every run the track must be
// what callers rely on: an error and no fix, or fixes that are all finite
// positions on Earth with times in range.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "ogr_log.hpp"
#include "text_checks.hpp"

namespace {

using ostrel::SourceFormat;

bool IsValidTime(const ostrel::UtcTime& time) {
    if (time.date) {
        const ostrel::CalendarDate& d = *time.date;
        if (d.year < 0 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31)
            return false;
    }
    return time.hour >= 0 && time.hour <= 23 && time.minute >= 0 && time.minute <= 59 && time.second >= 0.0 &&
           time.second < 61.0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<SourceFormat> recognised = ostrel::RecognizeOgrLog(bytes);
    // An input no format claims is read as the format its length picks, so
    // that each reader also meets what is not its format.
    static constexpr SourceFormat kFormats[] = {SourceFormat::Gpx, SourceFormat::Kml, SourceFormat::GeoJson};
    const SourceFormat format = recognised ? *recognised : kFormats[size % 3];

    ostrel::LogFile file;
    ostrel::ReadOgrLog(bytes, format, file);

    if (!file.error.empty()) OSTREL_REQUIRE(file.tracks.empty() && file.waypoints.empty());
    OSTREL_REQUIRE(file.waypointsUnreadable >= 0);
    const auto onEarth = [format](const ostrel::LogFix& fix) {
        OSTREL_REQUIRE(std::isfinite(fix.latitude) && std::isfinite(fix.longitude));
        OSTREL_REQUIRE(std::fabs(fix.latitude) <= 90.0 && std::fabs(fix.longitude) <= 180.0);
        if (fix.time) OSTREL_REQUIRE(IsValidTime(*fix.time));
        // GeoJSON has no time per position.
        if (format == SourceFormat::GeoJson) OSTREL_REQUIRE(!fix.time);
    };
    for (const ostrel::LogTrack& track : file.tracks) {
        // A track holds a position, readable or not.
        OSTREL_REQUIRE(!track.fixes.empty() || track.skipped.unreadable > 0);
        OSTREL_REQUIRE(track.skipped.unreadable >= 0);
        OSTREL_REQUIRE(track.skipped.badChecksums == 0 && track.skipped.noFix == 0);
        // Segments begin inside the track, in order, after its first fix.
        std::size_t before = 0;
        for (const std::size_t start : track.segmentStarts) {
            OSTREL_REQUIRE(start > before && start < track.fixes.size());
            before = start;
        }
        OSTREL_REQUIRE(!track.closedOutline || track.segmentStarts.empty());
        for (const ostrel::LogFix& fix : track.fixes) onEarth(fix);
    }
    for (const ostrel::LogFix& fix : file.waypoints) onEarth(fix);
    return 0;
}
