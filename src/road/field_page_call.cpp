#include "field_page_call.hpp"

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

}  // namespace

PageCall FieldPageCall(const FittedField& field, const LoadedMeasurement& measurement) {
    std::string json = field.IsFitted() ? "{\"fitted\":true,\"corners\":[" : "{\"fitted\":false,\"corners\":[";
    for (std::size_t k = 0; k < field.corners.size(); ++k) {
        if (k > 0) json += ',';
        AppendPosition(json, field.corners[k].latitude, field.corners[k].longitude);
    }
    json += "],\"removed\":[";
    const TrackView points = measurement.AllPoints();
    const std::size_t removed = field.removedFixes.size();
    const std::size_t step = removed > kMostRemovedMarks ? (removed + kMostRemovedMarks - 1) / kMostRemovedMarks : 1;
    bool first = true;
    for (std::size_t i = 0; i < removed; i += step) {
        const std::size_t fix = field.removedFixes[i];
        if (fix >= points.size()) continue;
        if (!first) json += ',';
        first = false;
        AppendPosition(json, points[fix].latitude, points[fix].longitude);
    }
    json += "]}";
    PageCall call;
    call.name = "OstrelShowField";
    call.arguments = {json};
    return call;
}

}  // namespace ostrel
