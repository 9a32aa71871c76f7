#include "grid_export.hpp"

#include "grid_field.hpp"
#include "grid_writers.hpp"

namespace ostrel {

Result<std::vector<ExportedFile>> GridExportFiles(const LoadedMeasurement& measurement, const MeasurementField& field,
                                                  ExportFormat format, const std::string& path) {
    const GridField grid = FieldInGrid(measurement, field);
    std::vector<std::string> replaced;
    std::vector<ExportedFile> files;
    switch (format) {
        case ExportFormat::Dxf: files.push_back({path, WriteDxf(grid, replaced)}); break;
        case ExportFormat::Shapefile: {
            Result<std::vector<ExportedFile>> shapefiles = WriteShapefiles(grid, path, replaced);
            if (!shapefiles) return shapefiles.failure();
            files = std::move(*shapefiles);
            break;
        }
        case ExportFormat::Cass:
        case ExportFormat::Jzd: {
            Result<std::string> text = format == ExportFormat::Cass ? WriteCass(grid, replaced) : WriteJzd(grid, replaced);
            if (!text) {
                Failure failure = text.failure();
                if (failure.what.empty()) failure.what = measurement.path;
                return failure;
            }
            files.push_back({path, std::move(*text)});
            break;
        }
        default: return Failure{{}, 0, "not a grid format"};
    }
    files.insert(files.begin(), ExportedFile{GridNotePath(path), GridNoteText(grid, ExportFormatName(format), replaced)});
    return files;
}

}  // namespace ostrel
