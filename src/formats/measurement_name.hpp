// The names of the device's measurement files.
//
// The device names each file after the kind of the measurement and its start
// time: "面积测量2015年04月09日20时25分00秒.nmea". A name that passes these
// rules is a device file's, whatever the file holds; the kind and the stamp
// come from the name alone, before the file is opened.
#pragma once

#include <optional>
#include <string_view>

#include "measurement.hpp"

namespace ostrel {

// True when a file name (UTF-8) holds ".nmea", anywhere and in that case.
bool HasMeasurementExtension(std::string_view name);

// Tests a file name (UTF-8): it must contain ".nmea" (case matters) and one of
// the kind words, tried in the order 面积, 车载, 长宽, 距离. Gives no kind for
// any other name.
std::optional<MeasurementKind> ClassifyMeasurementName(std::string_view name);

// True when the name holds "车载": such a file resets the map in vehicle mode,
// whatever kind ClassifyMeasurementName gave.
bool IsVehicleName(std::string_view name);

// Reads the stamp from the name (UTF-8): the name is converted to GBK, and
// from its first "测量" on it is scanned as
// "测量%04d年%02d月%02d日%02d时%02d分%02d秒.nmea" the way scanf would. Fields
// that the scan does not reach are set to zero rather than left as they were.
// Returns false, leaving the stamp untouched, when the name holds no "测量".
bool ParseMeasurementStamp(std::string_view name, MeasurementStamp& stamp);

}  // namespace ostrel
