// One measurement file taken by its path, the way an import takes it: the
// name is tested and its stamp read, the records are started, the file is
// opened without translation of line ends and read to its end.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "measurement.hpp"

namespace ostrel {

enum class MeasurementFileStatus {
    Read,                // the records hold the file
    NotMeasurementName,  // no ".nmea" or no kind word: nothing was changed
    NoStampWord,         // the name holds no "测量": nothing was changed
    CannotOpen,          // the records were started (stamp line alone), the file not read
};

struct MeasurementFileResult {
    MeasurementFileStatus status = MeasurementFileStatus::NotMeasurementName;
    std::optional<MeasurementKind> kind;
    int openError = 0;  // errno of the failed open
};

// Opens a file for reading in binary mode. A folder is refused (EISDIR):
// the C library would open it and then read nothing from it.
std::FILE* OpenMeasurementFile(const std::string& path);

// Tests the name (FileNameOf(path)), reads the stamp, starts the records and
// reads the file, stopping where an import would stop.
MeasurementFileResult ReadMeasurementAtPath(const std::string& path, Measurement& measurement);

// "Area", "Vehicle", "LengthWidth", "Distance".
const char* MeasurementKindName(MeasurementKind kind);

}  // namespace ostrel
