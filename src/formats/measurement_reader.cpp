/*
 * Turns the lines into track points with their times, passes text lines to the results and counts
 * the data lines left out. A data line must pass the scan, the position check and the capacity
 * check in that order, and is counted at the first it fails. The table and pointTimes grow
 * together, so they match index for index if the table starts empty.
 */
#include "measurement_reader.hpp"

#include <cstring>

#include "earth_position.hpp"
#include "line_reader.hpp"
#include "loaded_measurement.hpp"
#include "scan_pattern.hpp"

namespace ostrel {
namespace {

// The device's data line: date, time, latitude, longitude.
constexpr const char* kDataLinePattern = "%d-%d-%d,%d:%d:%d,%lf,%lf";
constexpr int kDataLineValues = 8;

// Each line is read into a buffer of this size; a longer line comes in
// pieces, each classified on its own.
constexpr int kLineBufferSize = 256;

}  // namespace

bool ClassifyLine(const char* line, ResultsText& results) {
    // The length test comes first, so that index 10 is within the line when it is read.
    if (strnlen(line, 11) >= 11 && line[0] == '2' && line[1] == '0' && line[4] == '-' &&
        line[10] == ',') {
        return true;
    }
    AppendToResults(results, line);
    return false;
}

void ReadMeasurementFile(LineReader& lines, LoadedMeasurement& measurement) {
    TrackTable& table = measurement.records.table;
    const MeasurementStamp& s = measurement.records.stamp;
    // One key serves every point, taken from the stamp, which must therefore be set beforehand:
    // 20:25:00 gives 202500.
    const std::int32_t timeKey = s.hour * 10000 + s.minute * 100 + s.second;
    measurement.pointTimes.clear();
    measurement.pointTimes.reserve(kTrackCapacity);
    measurement.leftOut = LeftOut{};
    char buf_r[kLineBufferSize];
    while (lines.Next(buf_r, sizeof buf_r)) {
        if (!ClassifyLine(buf_r, measurement.records.results)) continue;
        int clock[6];       // year, month, day, hour, minute, second
        double numbers[2];  // latitude, then longitude, as the line gives them
        if (ScanPattern(buf_r, kDataLinePattern, clock, numbers) != kDataLineValues) {
            ++measurement.leftOut.unreadable;
            continue;
        }
        const double m_latitude = numbers[0];
        const double m_longitude = numbers[1];
        if (!IsPositionOnEarth(m_latitude, m_longitude)) {
            ++measurement.leftOut.offEarth;
            continue;
        }
        // Skipping instead of stopping lets later text lines still reach the results.
        if (table.count >= kTrackCapacity) {
            ++measurement.leftOut.beyondTable;
            continue;
        }
        table.points[table.count] = TrackPoint{m_longitude, m_latitude, timeKey};
        ++table.count;
        const LocalDateTime time{clock[0], clock[1], clock[2], clock[3], clock[4], clock[5]};
        // An invalid time still adds an entry, or later times would shift to the wrong points.
        measurement.pointTimes.push_back(IsValidDateTime(time) ? std::optional<LocalDateTime>(time) : std::nullopt);
    }
    // The limit takes precedence over a read error; points already read stay in the table either
    // way.
    if (lines.PassedLimit()) {
        measurement.state = LoadState{LoadStatus::TooLarge, 0, {}};
    } else if (lines.ReadError() != 0) {
        measurement.state = LoadState{LoadStatus::ReadFailed, lines.ReadError(), {}};
    } else {
        measurement.state = LoadState{LoadStatus::Loaded, 0, {}};
    }
}

}  // namespace ostrel
