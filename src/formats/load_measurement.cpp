#include "load_measurement.hpp"

#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "input_file.hpp"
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

LoadState LoadDeviceFile(const std::string& path, const MeasurementStamp& stamp, LoadedMeasurement& measurement,
                         const BeforeRead& beforeRead) {
    const std::string_view name = FileNameOf(path);
    BeginLoad(measurement, path, SourceFormat::DeviceFile, *ClassifyMeasurementName(name), stamp);
    measurement.vehicleMap = IsVehicleName(name);
    if (beforeRead) beforeRead(measurement);

    InputFile file;
    if (!file.Open(path, measurement.state)) return measurement.state;
    LineReader lines(file.Descriptor(), kLargestInputFile);
    ReadMeasurementFile(lines, measurement);
    return measurement.state;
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

// Reads the whole log into `track`; false with the reason where it could not.
bool ReadLog(int descriptor, SourceFormat format, LogTrack& track, LoadState& failure) {
    if (format != SourceFormat::Nmea0183) {
        ReadOgrLog(descriptor, format, track);
        if (track.error.empty()) return true;
        failure = LoadState{LoadStatus::MalformedLog, 0, std::string(SourceFormatTitle(format)) + ": " + track.error};
        return false;
    }
    LimitedStream stream(descriptor, kLargestInputFile);
    if (stream.get() == nullptr) {
        failure = LoadState{LoadStatus::ReadFailed, errno, {}};
        return false;
    }
    ReadNmeaLog(stream.get(), track);
    if (stream.PassedLimit()) {
        failure = LoadState{LoadStatus::TooLarge, 0, {}};
    } else if (stream.ReadError() != 0) {
        failure = LoadState{LoadStatus::ReadFailed, stream.ReadError(), {}};
    } else {
        return true;
    }
    return false;
}

// A name that is no device file's: a log of another receiver when its
// content shows one, read whole before the value is touched, so that a file
// that turns out to be nothing Ostrel reads leaves it as it was.
LoadState LoadForeignLog(const std::string& path, LoadStatus nameRefusal, LoadedMeasurement& measurement,
                         const BeforeRead& beforeRead) {
    InputFile file;
    LoadState failure;
    std::string head;
    if (!file.Open(path, failure) || !ReadHead(file.Descriptor(), head, failure)) return failure;
    const std::optional<SourceFormat> format = RecognizeLog(head);
    if (!format) return LoadState{nameRefusal, 0, {}};

    // The fixes as read, before they become the value's points: kept from
    // one load to the next (as the value keeps its points), so that a
    // program that loads log after log takes memory for them once.
    thread_local LogTrack track;
    if (!ReadLog(file.Descriptor(), *format, track, failure)) return failure;
    TakeLogTrack(path, *format, track, measurement);
    if (beforeRead) beforeRead(measurement);
    return measurement.state;
}

}  // namespace

LoadState LoadMeasurement(const std::string& path, LoadedMeasurement& measurement, const BeforeRead& beforeRead) {
    MeasurementStamp stamp;
    if (const std::optional<LoadStatus> refusal = DeviceNameRefusal(FileNameOf(path), stamp)) {
        return LoadForeignLog(path, *refusal, measurement, beforeRead);
    }
    return LoadDeviceFile(path, stamp, measurement, beforeRead);
}

}  // namespace ostrel
