// The one way from a path to a measurement, for every road of the program:
// first a plan, then one read.
//
// The plan tells what the path holds before anything is read from it. A file
// whose name passes the device's rules is the device's measurement file,
// whatever it holds: its kind and stamp come from the name, and the file is
// not opened yet. Any other name is opened (InputFile: never a pipe, a device
// or a file over kLargestInputFile) and its first 4 KiB tell, by content
// alone, a log of another receiver: GPX, KML or GeoJSON (RecognizeOgrLog), or
// NMEA 0183 (LooksLikeNmeaLog). Any other file holds no measurement.
//
// The read then goes through the file once, from its first byte to its last:
// a device file's lines, or a log read whole and made a measurement
// (log_measurement.hpp). Where asked, the same bytes are hashed as they are
// read, so that the hash is that of exactly what the measurement holds.
//
// A road does from the plan what must come before the read (the import road
// resets the map before a device file is opened) and nothing from inside it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "input_file.hpp"
#include "load_status.hpp"
#include "loaded_measurement.hpp"
#include "log_track.hpp"
#include "measurement.hpp"
#include "source_format.hpp"

namespace ostrel {

struct MeasurementPlan {
    std::string path;  // as it was given
    SourceFormat format = SourceFormat::DeviceFile;
    // A device file's kind and stamp, read from its name; a log's are known
    // only once it is read.
    MeasurementKind kind = MeasurementKind::Area;
    MeasurementStamp stamp;
    // The map is reset in vehicle mode: the device's name holds 车载,
    // whatever kind the name gave.
    bool vehicleMap = false;
    // NothingLoaded when the path holds a measurement; otherwise why not: a
    // refusal (IsRefusedByName: the name's reason) for a file of another name
    // that holds no log Ostrel reads, or the failure to open it or read its
    // first bytes.
    LoadState failure;
    // A log's file, open since its first bytes were read; a device file is
    // opened by the read.
    InputFile file;
    // A log once read, and the SHA-256 of its bytes where it was asked for:
    // each of its tracks is taken from this one reading.
    std::shared_ptr<const LogFile> log;
    std::string sha256;

    bool HoldsMeasurement() const { return failure.status == LoadStatus::NothingLoaded; }
    bool IsDeviceFile() const { return format == SourceFormat::DeviceFile; }
};

// What `path` holds. Opens a file of any name but a device file's, and reads
// its first bytes without moving its offset.
MeasurementPlan PlanMeasurement(const std::string& path);

struct ReadOptions {
    // Hash every byte read (LoadedMeasurement::sha256).
    bool sha256 = false;
    // The track of the file to take, from 1 (LoadedMeasurement::track).
    int track = 1;
    // A log of loose points only (HoldsOnlyWaypoints): take them, in file
    // order, as the corners of a field, an area's closed outline. Never
    // done unless asked.
    bool waypointsAsField = false;
};

// Reads the measurement the plan found into `measurement`, and gives the
// state it ended in. Only for a plan that HoldsMeasurement.
//   - A device file: the value holds the path and the facts of its name, and
//     its state is the one returned: Loaded with the whole file, or a failure
//     (CannotOpen, NotRegularFile, TooLarge, ReadFailed) after which the
//     records hold what had been read, at least the stamp line.
//   - A log: Loaded with the log the file holds; or, with the value left
//     exactly as it was, a failure to read it or MalformedLog with the format
//     and the parser's message (with its line) in `detail`.
// The value is filled in place: one kept for the whole run allocates for its
// points once.
//   - A track beyond the file's (options.track): NoSuchTrack, the value left
//     as it was. A log is read once per plan: the next track asked of the
//     same plan is taken from that reading (and has its hash; a hash asked
//     for after a reading without one reads the file again).
LoadState ReadMeasurement(MeasurementPlan& plan, LoadedMeasurement& measurement, const ReadOptions& options = {});

// Reads the file's tracks one after the other into `measurement`, all from
// the plan's one reading, and hands each to `each` with its number and the
// state its reading ended in (options.track is set for each): the tracks
// named in `tracks`, in their order, or with none every track from the first
// to the file's last. A reading that fails ends the walk, but for a track
// named beyond the file's (NoSuchTrack), after which the next named is read;
// `each` ends it by giving false. Only for a plan that HoldsMeasurement.
void ReadTracks(MeasurementPlan& plan, LoadedMeasurement& measurement, ReadOptions options,
                const std::vector<int>& tracks, const std::function<bool(int track, const LoadState& state)>& each);

// The plan and the read together, for a road that needs nothing between
// them: the plan's failure, with the value left as it was, for a path that
// holds no measurement.
LoadState LoadMeasurement(const std::string& path, LoadedMeasurement& measurement, const ReadOptions& options = {});

}  // namespace ostrel
