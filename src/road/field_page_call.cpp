#include "field_page_call.hpp"

#include <cstdio>

#include "fixed_text.hpp"
#include "map_datum.hpp"

namespace ostrel {
namespace {

void AppendPosition(std::string& json, double latitude, double longitude) {
    double bdLatitude = 0.0, bdLongitude = 0.0;
    ConvertToMapDatum(latitude, longitude, bdLatitude, bdLongitude);
    char lat[kFixedTextSize], lon[kFixedTextSize];
    FormatFixed6(bdLatitude, lat);
    FormatFixed6(bdLongitude, lon);
    json += '[';
    json += lat;
    json += ',';
    json += lon;
    json += ']';
}

// The fixes' places, evenly taken down to kMostRemovedMarks.
void AppendFixes(std::string& json, const std::vector<std::size_t>& fixes, const TrackView& points) {
    json += '[';
    const std::size_t count = fixes.size();
    const std::size_t step = count > kMostRemovedMarks ? (count + kMostRemovedMarks - 1) / kMostRemovedMarks : 1;
    bool first = true;
    for (std::size_t i = 0; i < count; i += step) {
        const std::size_t fix = fixes[i];
        if (fix >= points.size()) continue;
        if (!first) json += ',';
        first = false;
        AppendPosition(json, points[fix].latitude, points[fix].longitude);
    }
    json += ']';
}

}  // namespace

PageCall FieldPageCall(const FittedField& field, const LoadedMeasurement& measurement, std::uint64_t revision) {
    std::string json = field.IsFitted() ? "{\"fitted\":true,\"corners\":[" : "{\"fitted\":false,\"corners\":[";
    for (std::size_t k = 0; k < field.corners.size(); ++k) {
        if (k > 0) json += ',';
        AppendPosition(json, field.corners[k].latitude, field.corners[k].longitude);
    }
    // The same corners in WGS-84 to a tenth of a millimetre, which the page
    // starts from when it nudges one by a tenth of a metre (the BD-09 text
    // above is good to a few centimetres).
    json += "],\"cornersWgs84\":[";
    for (std::size_t k = 0; k < field.corners.size(); ++k) {
        char position[64];
        std::snprintf(position, sizeof position, "%s[%.9f,%.9f]", k > 0 ? "," : "", field.corners[k].latitude,
                      field.corners[k].longitude);
        json += position;
    }
    json += "],\"removed\":";
    const TrackView points = measurement.AllPoints();
    AppendFixes(json, field.removedFixes, points);
    json += ",\"excluded\":";
    AppendFixes(json, field.leftOutFixes, points);
    json += field.IsFitted() ? ",\"editable\":true" : ",\"editable\":false";
    json += field.byHand ? ",\"byHand\":true" : ",\"byHand\":false";
    json += ",\"revision\":" + std::to_string(revision) + "}";
    PageCall call;
    call.name = "OstrelShowField";
    call.arguments = {json};
    return call;
}

}  // namespace ostrel
