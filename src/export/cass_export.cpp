#include "grid_writers.hpp"

namespace ostrel {

Result<std::string> WriteCass(const GridField&, std::vector<std::string>&) {
    return Failure{{}, 0, "CASS: not written yet"};
}

}  // namespace ostrel
