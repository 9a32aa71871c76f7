// Whether two numbers read from a file are a position on the Earth.
#pragma once

#include <cmath>

namespace ostrel {

// True for a finite latitude of -90..90 and longitude of -180..180 degrees,
// bounds included. Anything else a file may hold (nan, inf, 1e999, a
// longitude of 6500) is no position: it would poison the arithmetic of the
// plot, the plane projection and the geodesic figures, so every reader keeps
// only what passes here.
inline bool IsPositionOnEarth(double latitude, double longitude) {
    return std::isfinite(latitude) && std::isfinite(longitude) && latitude >= -90.0 && latitude <= 90.0 &&
           longitude >= -180.0 && longitude <= 180.0;
}

}  // namespace ostrel
