#include "load_measurement.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <string>

#include "content_hash.hpp"
#include "limited_reading.hpp"
#include "limited_stream.hpp"
#include "line_reader.hpp"
#include "log_measurement.hpp"
#include "measurement_name.hpp"
#include "measurement_reader.hpp"
#include "nmea_log.hpp"
#include "ogr_log.hpp"

namespace ostrel {
namespace {

// Why a name is no device file's; none, with the stamp read, when it is one.
std::optional<LoadStatus> DeviceNameRefusal(std::string_view name, MeasurementStamp& stamp) {
    if (!HasMeasurementExtension(name)) return LoadStatus::NoNmeaInName;
    if (!ClassifyMeasurementName(name)) return LoadStatus::NoKindWord;
    if (!ParseMeasurementStamp(name, stamp)) return LoadStatus::NoStampWord;
    return std::nullopt;
}

// The first bytes of the open file, without moving its offset; false with
// the reason when they cannot be read.
bool ReadHead(int descriptor, std::string& head, LoadState& failure) {
    head.resize(kOgrLogHeadSize);
    std::size_t got = 0;
    while (got < head.size()) {
        const ssize_t read = pread(descriptor, head.data() + got, head.size() - got, static_cast<off_t>(got));
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) {
            failure = LoadState{LoadStatus::ReadFailed, errno, {}};
            return false;
        }
        if (read == 0) break;
        got += static_cast<std::size_t>(read);
    }
    head.resize(got);
    return true;
}

// The log format a file's first bytes show. An XML or JSON document is told
// by its root first: a GPX file may well hold "$GPGGA," in a description.
std::optional<SourceFormat> RecognizeLog(std::string_view head) {
    if (const std::optional<SourceFormat> format = RecognizeOgrLog(head)) return format;
    if (LooksLikeNmeaLog(head)) return SourceFormat::Nmea0183;
    return std::nullopt;
}

// How a reading ended, from the reader of the file's bytes.
LoadState EndOfReading(bool passedLimit, int readError) {
    if (passedLimit) return LoadState{LoadStatus::TooLarge, 0, {}};
    if (readError != 0) return LoadState{LoadStatus::ReadFailed, readError, {}};
    return LoadState{LoadStatus::Loaded, 0, {}};
}

// Shows each piece read to the hash, where there is one.
BytesSeen HashInto(std::optional<ContentHash>& hash) {
    if (!hash) return nullptr;
    return [&hash](std::string_view bytes) { hash->Add(bytes); };
}

LoadState ReadDeviceFile(MeasurementPlan& plan, LoadedMeasurement& measurement, std::optional<ContentHash>& hash) {
    BeginLoad(measurement, plan.path, SourceFormat::DeviceFile, plan.kind, plan.stamp);
    measurement.vehicleMap = plan.vehicleMap;
    if (!plan.file.Open(plan.path, measurement.state)) return measurement.state;
    LineReader lines(plan.file.Descriptor(), kLargestInputFile, HashInto(hash));
    ReadMeasurementFile(lines, measurement);
    return measurement.state;
}

// Reads the whole log into `file`; the state Loaded, or why it could not be read.
LoadState ReadLog(const MeasurementPlan& plan, LogFile& file, std::optional<ContentHash>& hash) {
    const int descriptor = plan.file.Descriptor();
    // From the first byte, also when the plan is read again (for a hash).
    if (lseek(descriptor, 0, SEEK_SET) != 0) return LoadState{LoadStatus::ReadFailed, errno, {}};
    if (plan.format == SourceFormat::Nmea0183) {
        LimitedStream stream(descriptor, kLargestInputFile, HashInto(hash));
        if (stream.get() == nullptr) return LoadState{LoadStatus::ReadFailed, errno, {}};
        // An NMEA log is one track, whatever it holds: without a fix too.
        file = LogFile{};
        ReadNmeaLog(stream.get(), file.tracks.emplace_back());
        return EndOfReading(stream.PassedLimit(), stream.ReadError());
    }
    // GDAL is given the bytes read here, never the file: what it parses is
    // what was hashed, and the file is opened once.
    LimitedReading reading(descriptor, kLargestInputFile, HashInto(hash));
    const std::string document = ReadToEnd(reading, static_cast<std::size_t>(plan.file.Size()));
    const LoadState read = EndOfReading(reading.PassedLimit(), reading.ReadError());
    if (read.status != LoadStatus::Loaded) return read;
    ReadOgrLog(document, plan.format, file);
    if (file.error.empty()) return read;
    return LoadState{LoadStatus::MalformedLog, 0, std::string(SourceFormatTitle(plan.format)) + ": " + file.error};
}

std::string TrackCountText(std::size_t count) {
    return "the file holds " + std::to_string(count) + (count == 1 ? " track" : " tracks");
}

// A log is read whole before the value is touched, so that a file that turns
// out to be nothing Ostrel reads leaves it as it was. The plan keeps what was
// read, so that each of the file's tracks is taken from one reading.
LoadState ReadForeignLog(MeasurementPlan& plan, LoadedMeasurement& measurement, std::optional<ContentHash>& hash,
                         const ReadOptions& options) {
    if (!plan.log) {
        auto file = std::make_shared<LogFile>();
        const LoadState read = ReadLog(plan, *file, hash);
        if (read.status != LoadStatus::Loaded) return read;
        plan.log = std::move(file);
        if (hash) plan.sha256 = hash->Finish();
        hash.reset();
    }
    const LogFile& file = *plan.log;
    const std::size_t wanted = static_cast<std::size_t>(std::max(1, options.track));
    const std::size_t count = file.tracks.size();
    if (wanted > std::max<std::size_t>(count, 1)) {
        return LoadState{LoadStatus::NoSuchTrack, 0, TrackCountText(count)};
    }
    const bool onlyWaypoints = count == 0 && file.waypoints.size() >= kFewestWaypointCorners;
    if (count > 0) {
        TakeLogTrack(plan.path, plan.format, file.tracks[wanted - 1], measurement);
    } else if (onlyWaypoints && options.waypointsAsField) {
        LogTrack corners;
        corners.fixes = file.waypoints;
        corners.closedOutline = true;
        corners.skipped.unreadable = file.waypointsUnreadable;
        TakeLogTrack(plan.path, plan.format, corners, measurement);
        measurement.fromWaypoints = true;
    } else {
        LogTrack none;
        none.skipped.unreadable = file.waypointsUnreadable;
        TakeLogTrack(plan.path, plan.format, none, measurement);
    }
    measurement.track = static_cast<int>(wanted);
    measurement.trackCount = static_cast<int>(std::max<std::size_t>(count, 1));
    if (count > 0) measurement.trackName = file.tracks[wanted - 1].name;
    if (count == 0) measurement.waypoints = file.waypoints.size();
    measurement.sha256 = plan.sha256;
    return measurement.state;
}

}  // namespace

MeasurementPlan PlanMeasurement(const std::string& path) {
    MeasurementPlan plan;
    plan.path = path;
    const std::string_view name = FileNameOf(path);
    // "X.nmea.ostrel.json" has a device file's words: it is its edit.
    if (IsFieldEditFileName(name)) {
        plan.failure = LoadState{LoadStatus::EditFile, 0, {}};
        return plan;
    }
    const std::optional<LoadStatus> refusal = DeviceNameRefusal(name, plan.stamp);
    if (!refusal) {
        plan.kind = *ClassifyMeasurementName(name);
        plan.vehicleMap = IsVehicleName(name);
        return plan;
    }
    std::string head;
    if (!plan.file.Open(path, plan.failure) || !ReadHead(plan.file.Descriptor(), head, plan.failure)) return plan;
    const std::optional<SourceFormat> format = RecognizeLog(head);
    if (!format) {
        plan.failure = LoadState{*refusal, 0, {}};
        return plan;
    }
    plan.format = *format;
    return plan;
}

LoadState ReadMeasurement(MeasurementPlan& plan, LoadedMeasurement& measurement, const ReadOptions& options) {
    // A hash asked for after a reading without one takes a reading anew.
    if (options.sha256 && plan.log && plan.sha256.empty()) plan.log.reset();
    std::optional<ContentHash> hash;
    if (options.sha256 && !plan.log) hash.emplace();
    if (plan.IsDeviceFile()) {
        if (options.track > 1) return LoadState{LoadStatus::NoSuchTrack, 0, TrackCountText(1)};
        const LoadState state = ReadDeviceFile(plan, measurement, hash);
        if (hash && state.status == LoadStatus::Loaded) measurement.sha256 = hash->Finish();
        return state;
    }
    const LoadState state = ReadForeignLog(plan, measurement, hash, options);
    if (!options.sha256 && state.status == LoadStatus::Loaded) measurement.sha256.clear();
    return state;
}

void ReadTracks(MeasurementPlan& plan, LoadedMeasurement& measurement, ReadOptions options,
                const std::vector<int>& tracks, const std::function<bool(int track, const LoadState& state)>& each) {
    for (std::size_t asked = 0; tracks.empty() || asked < tracks.size(); ++asked) {
        options.track = tracks.empty() ? static_cast<int>(asked) + 1 : tracks[asked];
        const LoadState state = ReadMeasurement(plan, measurement, options);
        const bool loaded = state.status == LoadStatus::Loaded;
        if (!each(options.track, state)) return;
        if (!loaded && (tracks.empty() || state.status != LoadStatus::NoSuchTrack)) return;
        if (tracks.empty() && options.track >= measurement.trackCount) return;
    }
}

LoadState LoadMeasurement(const std::string& path, LoadedMeasurement& measurement, const ReadOptions& options) {
    MeasurementPlan plan = PlanMeasurement(path);
    if (!plan.HoldsMeasurement()) return plan.failure;
    return ReadMeasurement(plan, measurement, options);
}

}  // namespace ostrel
