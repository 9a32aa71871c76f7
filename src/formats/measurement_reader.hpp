// The reader of the device's measurement files: their lines into a loaded
// measurement whose records were started (BeginLoad).
//
// One pass over the lines, in pieces of at most 255 bytes (as fgets gives
// them from a 256-byte buffer, a longer line in several): a data line that
// is kept becomes the table's next point and gives that point its own date
// and time; any other line goes to the results text. Nothing is allocated per line or per point.
#pragma once

#include "measurement.hpp"

namespace ostrel {

class LineReader;
struct LoadedMeasurement;

// True for a data line: at least 11 bytes, "20" first, '-' fifth and ','
// eleventh. Any other line is appended to the results text (cut at its limit
// on a whole GBK character) and gives false.
bool ClassifyLine(const char* line, ResultsText& results);

// Reads the lines to their end. Data lines whose two numbers are unreadable
// are skipped and counted as unreadable; those that are no position on Earth
// are skipped and counted as off Earth; those beyond the table's capacity are
// counted too, and text lines are still collected after the table is full.
// Each point's time is the line's date and time (Beijing time), none where
// they are no valid clock reading. The state becomes Loaded, or TooLarge or
// ReadFailed where the reader stopped early.
void ReadMeasurementFile(LineReader& lines, LoadedMeasurement& measurement);

}  // namespace ostrel
