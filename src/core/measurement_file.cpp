#include "measurement_file.hpp"

#include <sys/stat.h>

#include <cerrno>

namespace ostrel {

std::FILE* OpenMeasurementFile(const std::string& path) {
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr) return nullptr;
    struct stat info {};
    if (fstat(fileno(stream), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(stream);
        errno = EISDIR;
        return nullptr;
    }
    return stream;
}

MeasurementFileResult ReadMeasurementAtPath(const std::string& path, Measurement& measurement) {
    MeasurementFileResult result;
    const std::string_view name = FileNameOf(path);
    result.kind = ClassifyMeasurementName(name);
    if (!result.kind) return result;
    if (!ParseMeasurementStamp(name, measurement.stamp)) {
        result.status = MeasurementFileStatus::NoStampWord;
        return result;
    }
    StartMeasurement(measurement);
    std::FILE* fgps = OpenMeasurementFile(path);
    if (fgps == nullptr) {
        result.status = MeasurementFileStatus::CannotOpen;
        result.openError = errno;
        return result;
    }
    ReadMeasurementFile(fgps, measurement);
    std::fclose(fgps);
    result.status = MeasurementFileStatus::Read;
    return result;
}

const char* MeasurementKindName(MeasurementKind kind) {
    switch (kind) {
        case MeasurementKind::Area: return "Area";
        case MeasurementKind::Vehicle: return "Vehicle";
        case MeasurementKind::LengthWidth: return "LengthWidth";
        case MeasurementKind::Distance: return "Distance";
    }
    return "";
}

}  // namespace ostrel
