// The one way from a path to a measurement, for every road of the program.
//
// A file whose name passes the device's rules is the device's measurement
// file, whatever it holds: its kind and stamp come from the name, its points
// and text from its lines. Any other name is refused.
#pragma once

#include <functional>
#include <string>

#include "loaded_measurement.hpp"

namespace ostrel {

// Called once the path is known to hold a measurement and the value has been
// begun for it (path, format, kind, stamp, records started), before the file
// is opened: the import road resets the map here, so that a file that cannot
// be opened still leaves the map reset. Never called for a refused path.
using BeforeRead = std::function<void(const LoadedMeasurement& measurement)>;

// Loads the measurement at `path` into `measurement` and gives the state it
// ended in.
//   - A refused name (IsRefusedByName): the value is left exactly as it was,
//     no file is touched and `beforeRead` is not called.
//   - Otherwise the value holds the path and the facts of its name, and its
//     state is the one returned: Loaded with the whole file, or a failure
//     (CannotOpen, NotRegularFile, TooLarge, ReadFailed) after which the
//     records hold what had been read, at least the stamp line.
// The value is filled in place: one kept for the whole run allocates for its
// points once.
LoadState LoadMeasurement(const std::string& path, LoadedMeasurement& measurement,
                          const BeforeRead& beforeRead = nullptr);

}  // namespace ostrel
