#include "planimeter.hpp"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "run_process.hpp"

namespace ostrel::testing {

PlanimeterFigures Planimeter(const std::vector<GeoPosition>& polygon) {
    std::string input;
    char line[64];
    for (const GeoPosition& p : polygon) {
        std::snprintf(line, sizeof line, "%.17g %.17g\n", p.latitude, p.longitude);
        input += line;
    }
    const ProcessResult run = RunProcess({"/usr/bin/Planimeter", "-p", "9"}, input);
    PlanimeterFigures figures;
    if (run.exitCode != 0) return figures;
    std::istringstream out(run.out);
    long count = 0;
    out >> count >> figures.perimeter >> figures.area;
    figures.area = std::fabs(figures.area);
    figures.ran = static_cast<bool>(out) && count == static_cast<long>(polygon.size());
    return figures;
}

}  // namespace ostrel::testing
