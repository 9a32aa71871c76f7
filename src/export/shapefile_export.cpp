#include "grid_writers.hpp"

namespace ostrel {

Result<std::vector<ExportedFile>> WriteShapefiles(const GridField&, const std::string&, std::vector<std::string>&) {
    return Failure{{}, 0, "Shapefile: not written yet"};
}

}  // namespace ostrel
