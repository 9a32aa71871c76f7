// Times as GDAL reads them (GPX <time>, KML <when>) in UTC.
#pragma once

#include <ogr_core.h>

#include <optional>
#include <string>

#include "log_track.hpp"

namespace ostrel {

// GDAL's date and time in UTC. Its zone flag is 0 (unknown) or 1 (local
// time, no zone written), both taken as UTC, or 100 + n for n quarter hours
// east of UTC (n < 0 west); the date moves with the hours where the offset
// crosses midnight. GDAL keeps seconds as a float: they are rounded to the
// millisecond. None for a date or time out of range (a 30 February, an hour
// 24).
std::optional<UtcTime> UtcFromOgrDate(const OGRField& field);

// An ISO 8601 / XML Schema date and time ("2021-06-01T08:00:00.5+08:00"),
// read with GDAL's own parser, in UTC as above.
std::optional<UtcTime> UtcFromIsoText(const std::string& text);

}  // namespace ostrel
