// ostrel-cli coords: "latitude longitude" lines from standard input to BD-09
// and to plane coordinates, one line out per line in (like PROJ's cs2cs).
#include <cstdio>
#include <string>

#include "cli_support.hpp"
#include "earth_position.hpp"
#include "map_datum.hpp"
#include "plane_projection.hpp"
#include "scan_pattern.hpp"

namespace ostrel::cli {
namespace {

bool IsBlank(const char* line) {
    for (; *line; ++line) {
        if (*line != ' ' && *line != '\t' && *line != '\r' && *line != '\n') return false;
    }
    return true;
}

// Two numbers separated by white space or a comma, nothing after them.
bool ReadPair(const char* line, double& latitude, double& longitude) {
    double numbers[2];
    const char* end = nullptr;
    if (ScanPattern(line, "%lf,%lf", nullptr, numbers, &end) != 2 &&
        ScanPattern(line, "%lf%lf", nullptr, numbers, &end) != 2) {
        return false;
    }
    if (!IsBlank(end)) return false;
    latitude = numbers[0];
    longitude = numbers[1];
    return true;
}

int RunCoordsCommand(int argc, char** argv) {
    // No options and no operands: the lines come on standard input.
    const Result<GivenArguments> given = ReadCommandArguments(CommandSyntax{{}, OperandsNamed("", 0, 0)}, argc, argv);
    if (!given) return UsageError(argv[0], given.failure());
    char line[4096];
    int lineNumber = 0;
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        ++lineNumber;
        if (IsBlank(line) || line[0] == '#') continue;
        double latitude = 0.0, longitude = 0.0;
        if (!ReadPair(line, latitude, longitude) || !IsPositionOnEarth(latitude, longitude)) {
            return Fail(kExitFailure, "stdin line " + std::to_string(lineNumber) +
                                          ": expected \"latitude longitude\" in degrees");
        }
        double bdLatitude = 0.0, bdLongitude = 0.0;
        ConvertToMapDatum(latitude, longitude, bdLatitude, bdLongitude);
        const PlanePoint plane = ProjectToPlane(TrackPoint{longitude, latitude, 0});
        std::printf("%.15f %.15f %.6f %.6f\n", bdLatitude, bdLongitude, plane.northing, plane.easting);
    }
    return kExitOk;
}

const CommandRegistration kRegistration{
    "coords", "< lines of \"latitude longitude\"",
    "prints BD-09 latitude and longitude, then plane northing and easting, per line", RunCoordsCommand};

}  // namespace
}  // namespace ostrel::cli
