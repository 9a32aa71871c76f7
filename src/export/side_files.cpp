#include "side_files.hpp"

#include "file_name.hpp"
#include "output_file.hpp"

namespace ostrel {

const char kWgs84Prj[] =
    "GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563,AUTHORITY[\"EPSG\",\"7030\"]],"
    "AUTHORITY[\"EPSG\",\"6326\"]],PRIMEM[\"Greenwich\",0,AUTHORITY[\"EPSG\",\"8901\"]],"
    "UNIT[\"degree\",0.0174532925199433,AUTHORITY[\"EPSG\",\"9122\"]],AUTHORITY[\"EPSG\",\"4326\"]]\n";

std::string CsvSidecarPath(std::string_view csvPath, std::string_view extension) {
    const std::string_view current = ExtensionOf(csvPath);
    std::string path(csvPath.substr(0, csvPath.size() - (current.empty() ? 0 : current.size() + 1)));
    return path + "." + std::string(extension);
}

Outcome WriteCsvSidecars(const std::string& csvPath, const std::string& types) {
    if (Outcome written = WriteOutput(CsvSidecarPath(csvPath, "csvt"), types); !written) return written;
    return WriteOutput(CsvSidecarPath(csvPath, "prj"), kWgs84Prj);
}

std::string GeoJsonLayerPath(const std::string& target, std::string_view layer) {
    const std::string_view extension = ExtensionOf(target);
    std::string stem = target;
    if (EqualsIgnoringCase(extension, "geojson") || EqualsIgnoringCase(extension, "json")) {
        stem.resize(target.size() - extension.size() - 1);
    }
    return stem + "." + std::string(layer) + ".geojson";
}

}  // namespace ostrel
