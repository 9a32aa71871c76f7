#include "grid_writers.hpp"

namespace ostrel {

Result<std::string> WriteJzd(const GridField&, std::vector<std::string>&) {
    return Failure{{}, 0, "exchange file: not written yet"};
}

}  // namespace ostrel
