// The one way from a path to a measurement, for every road of the program.
//
// A file whose name passes the device's rules is the device's measurement
// file, whatever it holds: its kind and stamp come from the name, its points
// and text from its lines. Any other name is opened (InputFile: never a pipe,
// a device or a file over kLargestInputFile) and its first 4 KiB tell, by
// content alone, a log of another receiver: GPX, KML or GeoJSON
// (RecognizeOgrLog), or NMEA 0183 (LooksLikeNmeaLog). Such a log is read
// whole and becomes a measurement (log_measurement.hpp); any other file is
// refused.
#pragma once

#include <functional>
#include <string>

#include "loaded_measurement.hpp"

namespace ostrel {

// Called once the path is known to hold a measurement and the value has been
// begun for it, before anything is shown: the import road resets the map
// here. For a device file that is before the file is opened (the path, the
// facts of its name and the records started), so that a file that cannot be
// opened still leaves the map reset; for a log, once it has been read whole
// and the value holds it. Never called for a path refused or a log that
// could not be opened or read.
using BeforeRead = std::function<void(const LoadedMeasurement& measurement)>;

// Loads the measurement at `path` into `measurement` and gives the state it
// ended in.
//   - A device file's name: the value holds the path and the facts of its
//     name, and its state is the one returned: Loaded with the whole file,
//     or a failure (CannotOpen, NotRegularFile, TooLarge, ReadFailed) after
//     which the records hold what had been read, at least the stamp line.
//   - Any other name: Loaded with the log the file holds; or, with the
//     value left exactly as it was and `beforeRead` not called, a refusal
//     (IsRefusedByName: the name's reason) for a file that holds no log
//     Ostrel reads, a failure to open or read it, or MalformedLog with the
//     format and the parser's message (with its line) in `detail`.
// The value is filled in place: one kept for the whole run allocates for its
// points once.
LoadState LoadMeasurement(const std::string& path, LoadedMeasurement& measurement,
                          const BeforeRead& beforeRead = nullptr);

}  // namespace ostrel
