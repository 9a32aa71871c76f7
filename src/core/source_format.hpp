// The formats a measurement can come from: the device's own file, or a track
// logged by another receiver or program.
#pragma once

namespace ostrel {

enum class SourceFormat {
    DeviceFile,  // the device's measurement file, told by its name
    Nmea0183,    // an NMEA 0183 log, told by its content
    Gpx,         // GPX 1.0 or 1.1
    Kml,         // KML 2.2
    GeoJson,     // GeoJSON (RFC 7946)
};

// A short ASCII name for machine-read outputs: "device", "nmea", "gpx",
// "kml", "geojson".
constexpr const char* SourceFormatName(SourceFormat format) {
    switch (format) {
        case SourceFormat::DeviceFile: return "device";
        case SourceFormat::Nmea0183: return "nmea";
        case SourceFormat::Gpx: return "gpx";
        case SourceFormat::Kml: return "kml";
        case SourceFormat::GeoJson: return "geojson";
    }
    return "";
}

// The name people know the format by: "NMEA 0183", "GPX", "KML", "GeoJSON";
// the device's file is "测量文件".
constexpr const char* SourceFormatTitle(SourceFormat format) {
    switch (format) {
        case SourceFormat::DeviceFile: return "测量文件";
        case SourceFormat::Nmea0183: return "NMEA 0183";
        case SourceFormat::Gpx: return "GPX";
        case SourceFormat::Kml: return "KML";
        case SourceFormat::GeoJson: return "GeoJSON";
    }
    return "";
}

}  // namespace ostrel
