#include "grid_writers.hpp"

namespace ostrel {

std::string WriteDxf(const GridField&, std::vector<std::string>&) { return {}; }

}  // namespace ostrel
