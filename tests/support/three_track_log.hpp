// A GPX log of three named tracks, as a receiver of another maker writes a
// day in the fields: a ring walked in one go, a ring walked in two segments
// (the receiver lost its fix on one side), and a road along a meridian in
// three segments. The positions where each gap begins and ends are given, so
// that the tests measure the gaps with a reader of their own.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "field_geometry.hpp"

namespace ostrel::testing {

struct LogTrack {
    std::string name;      // as it reads, unescaped
    std::string gpxName;   // as it stands in the file
    std::vector<std::vector<GeoPosition>> segments;
};

// About 5 m between points: a ring of 60 m x 40 m whose south-west corner is
// at (latitude, longitude), walked anticlockwise back to where it began.
inline std::vector<GeoPosition> WalkedRing(double latitude, double longitude) {
    const double north = 40.0 / 111000.0;  // degrees of latitude, roughly
    const double east = 60.0 / 96000.0;    // degrees of longitude at 30 degrees north, roughly
    std::vector<GeoPosition> ring;
    const int alongEast = 12, alongNorth = 8;
    for (int i = 0; i < alongEast; ++i) ring.push_back({latitude, longitude + east * i / alongEast});
    for (int i = 0; i < alongNorth; ++i) ring.push_back({latitude + north * i / alongNorth, longitude + east});
    for (int i = 0; i < alongEast; ++i) ring.push_back({latitude + north, longitude + east * (alongEast - i) / alongEast});
    for (int i = 0; i <= alongNorth; ++i) ring.push_back({latitude + north * (alongNorth - i) / alongNorth, longitude});
    return ring;
}

// A straight walk north along the meridian, a point every 1e-4 degree (11 m).
inline std::vector<GeoPosition> NorthWalk(double fromLatitude, double toLatitude, double longitude) {
    std::vector<GeoPosition> walk;
    for (int i = 0; fromLatitude + i * 1e-4 <= toLatitude + 1e-9; ++i) walk.push_back({fromLatitude + i * 1e-4, longitude});
    return walk;
}

inline std::vector<LogTrack> ThreeLogTracks() {
    std::vector<GeoPosition> split = WalkedRing(30.0100, 114.0000);
    // The fix lost for 4 points on the north side.
    std::vector<GeoPosition> first(split.begin(), split.begin() + 22);
    std::vector<GeoPosition> second(split.begin() + 26, split.end());
    return {
        {"北地, 一号", "北地, 一号", {WalkedRing(30.0000, 114.0000)}},
        {"Split ring", "Split ring", {first, second}},
        // Gaps of 2e-4 and 4e-4 degrees between the segments' ends: the later is the longest.
        {"Road & lane", "Road &amp; lane",
         {NorthWalk(30.0200, 30.0210, 114.0100), NorthWalk(30.0212, 30.0222, 114.0100),
          NorthWalk(30.0226, 30.0236, 114.0100)}},
    };
}

// The GPX 1.1 file of the tracks, each point a time 5 s after the one before,
// and `secondsAcrossGap` more across a gap, where the receiver had no fix
// (none: a receiver that wrote its times on as if it had walked the gap).
inline std::string GpxOfTracks(const std::vector<LogTrack>& tracks, int secondsAcrossGap = 20) {
    std::string gpx =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<gpx version=\"1.1\" creator=\"field receiver\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
    int second = 0;
    char line[160];
    for (const LogTrack& track : tracks) {
        gpx += "<trk><name>" + track.gpxName + "</name>\n";
        for (const std::vector<GeoPosition>& segment : track.segments) {
            if (&segment != &track.segments.front()) second += secondsAcrossGap;
            gpx += "<trkseg>\n";
            for (const GeoPosition& p : segment) {
                std::snprintf(line, sizeof line,
                              "<trkpt lat=\"%.7f\" lon=\"%.7f\"><time>2024-05-01T%02d:%02d:%02dZ</time></trkpt>\n",
                              p.latitude, p.longitude, 8 + second / 3600, second / 60 % 60, second % 60);
                gpx += line;
                second += 5;
            }
            gpx += "</trkseg>\n";
        }
        gpx += "</trk>\n";
    }
    return gpx + "</gpx>\n";
}

// Four waypoints at a field's corners, and no track or route.
inline std::string WaypointsOnlyGpx() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gpx version=\"1.1\" creator=\"field receiver\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
           "<wpt lat=\"30.1000000\" lon=\"114.1000000\"><name>J1</name></wpt>\n"
           "<wpt lat=\"30.1000000\" lon=\"114.1010000\"><name>J2</name></wpt>\n"
           "<wpt lat=\"30.1010000\" lon=\"114.1010000\"><name>J3</name></wpt>\n"
           "<wpt lat=\"30.1010000\" lon=\"114.1000000\"><name>J4</name></wpt>\n"
           "</gpx>\n";
}

}  // namespace ostrel::testing
