// The files the tests read: the device's three sample measurements
// (samples/, as the device wrote them) and the fixtures of special cases
// (tests/fixtures/), in the source tree the tests were built from.
#pragma once

#include <string>

namespace ostrel::testing {

// A 100 m x 60 m field (161 points), a vehicle track and a walked distance.
inline const std::string kAreaSampleName = "面积测量2015年04月09日20时25分00秒.nmea";
inline const std::string kVehicleSampleName = "车载测量2015年04月10日09时12分30秒.nmea";
inline const std::string kDistanceSampleName = "距离测量2015年04月11日16时05分09秒.nmea";

// samples/<name>.
std::string SamplePath(const std::string& name);

// tests/fixtures/<relativePath>, such as "one_point/面积测量...nmea".
std::string FixturePath(const std::string& relativePath);

}  // namespace ostrel::testing
