#include "field_walk.hpp"

namespace ostrel {

bool IsPoorFix(const FixQuality& quality) {
    if (quality.indicator == 0 || quality.indicator == 6) return true;
    // A fix of no satellites is no count: converters write 0 for "not known".
    if (quality.satellites > 0 && quality.satellites < kFewestSatellites) return true;
    return std::isfinite(quality.hdop) && quality.hdop > kMostHdop;
}

}  // namespace ostrel
