#include "load_measurement.hpp"

#include <optional>

#include "input_file.hpp"
#include "line_reader.hpp"
#include "measurement_reader.hpp"

namespace ostrel {
namespace {

// Why a name is no device file's; none, with the stamp read, when it is one.
std::optional<LoadStatus> DeviceNameRefusal(std::string_view name, MeasurementStamp& stamp) {
    if (!HasMeasurementExtension(name)) return LoadStatus::NoNmeaInName;
    if (!ClassifyMeasurementName(name)) return LoadStatus::NoKindWord;
    if (!ParseMeasurementStamp(name, stamp)) return LoadStatus::NoStampWord;
    return std::nullopt;
}

}  // namespace

LoadState LoadMeasurement(const std::string& path, LoadedMeasurement& measurement, const BeforeRead& beforeRead) {
    const std::string_view name = FileNameOf(path);
    MeasurementStamp stamp;
    if (const std::optional<LoadStatus> refusal = DeviceNameRefusal(name, stamp)) {
        // Logs of other receivers, told by their content, will be read here;
        // until then a name that is no device file's is refused by its name.
        return LoadState{*refusal, 0, {}};
    }

    BeginLoad(measurement, path, SourceFormat::DeviceFile, *ClassifyMeasurementName(name), stamp);
    measurement.vehicleMap = IsVehicleName(name);
    if (beforeRead) beforeRead(measurement);

    InputFile file;
    if (!file.Open(path, measurement.state)) return measurement.state;
    LineReader lines(file.Descriptor(), kLargestInputFile);
    ReadMeasurementFile(lines, measurement);
    return measurement.state;
}

}  // namespace ostrel
