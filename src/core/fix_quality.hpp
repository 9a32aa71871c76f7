// What a receiver says of one fix of its log (NMEA 0183 GGA and GNS): how it
// got the fix, from how many satellites, and the horizontal dilution of
// precision. -1 and NaN stand for "not said": a device's file, and GPX, KML
// and GeoJSON, say none of it.
#pragma once

#include <cmath>

namespace ostrel {

struct FixQuality {
    int indicator = -1;   // GGA's: 0 no fix, 1 GPS, 2 DGPS, 4 RTK fixed, 5 RTK float, 6 estimated, ...
    int satellites = -1;
    double hdop = NAN;

    bool Said() const { return indicator >= 0 || satellites >= 0 || std::isfinite(hdop); }
};

}  // namespace ostrel
