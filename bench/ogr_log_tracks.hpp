// Long tracks in GPX, KML and GeoJSON for the log reader's benchmarks: a
// walk one fix a second, one metre or so apart, near Wuhan.
#pragma once

#include <cstdio>
#include <string>

namespace ostrel::bench {

inline void FixAt(int i, double& latitude, double& longitude, int& hour, int& minute, int& second) {
    latitude = 30.52 + (i / 600) * 1e-5 + (i % 7) * 1e-7;
    longitude = 114.31 + (i % 600) * 1e-5;
    hour = (i / 3600) % 24;
    minute = (i / 60) % 60;
    second = i % 60;
}

// A GPX 1.1 track of `count` points, each with height and time, as a phone
// writes it.
inline std::string GpxTrack(int count) {
    std::string gpx =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<gpx version=\"1.1\" creator=\"bench\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
        "<trk><name>walk</name><trkseg>\n";
    char line[160];
    for (int i = 0; i < count; ++i) {
        double latitude, longitude;
        int hour, minute, second;
        FixAt(i, latitude, longitude, hour, minute, second);
        std::snprintf(line, sizeof line,
                      "<trkpt lat=\"%.8f\" "
                      "lon=\"%.8f\"><ele>%.1f</ele><time>2021-06-01T%02d:%02d:%02dZ</time></trkpt>\n",
                      latitude, longitude, 20.0 + (i % 50) * 0.1, hour, minute, second);
        gpx += line;
    }
    gpx += "</trkseg></trk>\n</gpx>\n";
    return gpx;
}

// The same walk as a KML gx:Track with its <when>.
inline std::string KmlTrack(int count) {
    std::string whens;
    std::string coords;
    char line[96];
    for (int i = 0; i < count; ++i) {
        double latitude, longitude;
        int hour, minute, second;
        FixAt(i, latitude, longitude, hour, minute, second);
        std::snprintf(line, sizeof line, "<when>2021-06-01T%02d:%02d:%02dZ</when>\n", hour, minute, second);
        whens += line;
        std::snprintf(line, sizeof line, "<gx:coord>%.8f %.8f 20</gx:coord>\n", longitude, latitude);
        coords += line;
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<kml xmlns=\"http://www.opengis.net/kml/2.2\" xmlns:gx=\"http://www.google.com/kml/ext/2.2\">\n"
           "<Document><Placemark><gx:Track>\n" +
           whens + coords + "</gx:Track></Placemark></Document></kml>\n";
}

// The same walk as a GeoJSON Feature with a LineString.
inline std::string GeoJsonLine(int count) {
    std::string json =
        "{\"type\": \"Feature\", \"properties\": {}, \"geometry\": {\"type\": \"LineString\", "
        "\"coordinates\": [";
    char point[64];
    for (int i = 0; i < count; ++i) {
        double latitude, longitude;
        int hour, minute, second;
        FixAt(i, latitude, longitude, hour, minute, second);
        std::snprintf(point, sizeof point, "%s[%.8f, %.8f]", i > 0 ? ",\n" : "", longitude, latitude);
        json += point;
    }
    return json + "]}}\n";
}

}  // namespace ostrel::bench
