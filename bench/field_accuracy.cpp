// The field fitter against the truth: walks round the fields of
// tests/support/walked_fields.hpp, so many walks of each (each drawn from its own number), under the
// noise asked for, and what the fitter made of them.
//
//   field_accuracy [white=M] [drift=M] [spikes=SHARE] [pauses=1] [walks=N] [shape=NAME]
//
// prints, for each shape: how often the corners were counted right, the
// median and the largest corner error and the share of corners within
// 0.6 m, the median and largest area error and the share within 0.5%,
// how often the truth lay inside the stated 95% interval and the interval's
// median half-width (and over the 95th percentile of the area errors: near 1
// when the interval is as wide as the errors ask), and, with spikes, the
// share of spikes removed and the
// good fixes removed on the way.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "fitted_field.hpp"
#include "walked_fields.hpp"

using namespace ostrel;
using namespace ostrel::testing;

namespace {

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const std::size_t eq = a.find('=');
        if (eq != std::string::npos) args[a.substr(0, eq)] = a.substr(eq + 1);
    }
    const auto number = [&](const char* key, double fallback) {
        return args.count(key) ? std::atof(args[key].c_str()) : fallback;
    };
    WalkNoise noise = args.count("drift") ? DriftingNoise(number("drift", 1.5)) : WhiteNoise(number("white", 0.35));
    noise.spikeShare = number("spikes", 0.0);
    noise.pauses = number("pauses", 0.0) != 0.0;
    const int walks = static_cast<int>(number("walks", 50));

    std::printf("%-10s %7s %7s %7s %7s %8s %8s %7s %8s %8s %9s", "shape", "counted", "c.med", "c.max", "c<=0.6", "a.med%",
                "a.max%", "a<=0.5%", "inside", "hw.med", "hw.med%");
    std::printf(" %7s", "hw/e95");
    if (noise.spikeShare > 0) std::printf(" %8s %8s", "spikes%", "good");
    std::printf("\n");
    for (const FieldShape& shape : FieldShapes()) {
        if (args.count("shape") && args["shape"] != shape.name) continue;
        int counted = 0, inside = 0, fitted = 0;
        std::vector<double> cornerErrors, areaErrors, halfWidths, relativeWidths, absoluteErrors;
        long spikes = 0, spikesRemoved = 0, goodRemoved = 0;
        for (int walkNumber = 0; walkNumber < walks; ++walkNumber) {
            const WalkedField walk = WalkRound(shape, noise, 1000u * static_cast<unsigned>(walkNumber) + 17u);
            const FittedField field = FitField(walk.AsWalk());
            for (std::size_t i = 0; i < walk.spikes.size(); ++i) spikes += walk.spikes[i];
            for (const std::size_t i : field.removedFixes) (walk.spikes[i] ? spikesRemoved : goodRemoved) += 1;
            if (args.count("verbose")) {
                std::printf("  walk %d %s K=%zu area %.1f true %.1f hw %.1f drift %.2f tau %.0f white %.2f\n", walkNumber,
                            FieldStatusCode(field.status), field.corners.size(), field.area, walk.trueArea, field.area95,
                            std::sqrt(field.noise.drift), field.noise.correlationTime, std::sqrt(field.noise.white));
            }
            if (!field.IsFitted()) continue;
            ++fitted;
            counted += field.corners.size() == walk.truth.size();
            for (const double e : CornerErrors(walk, field.corners)) cornerErrors.push_back(e);
            const double error = std::fabs(field.area - walk.trueArea);
            areaErrors.push_back(100.0 * error / walk.trueArea);
            absoluteErrors.push_back(error);
            inside += error <= field.area95;
            halfWidths.push_back(field.area95);
            relativeWidths.push_back(100.0 * field.area95 / walk.trueArea);
        }
        const auto share = [](const std::vector<double>& v, double limit) {
            return v.empty() ? 0.0 : 100.0 * std::count_if(v.begin(), v.end(), [&](double e) { return e <= limit; }) / v.size();
        };
        std::printf("%-10s %3d/%-3d %7.2f %7.2f %6.1f%% %8.3f %8.3f %6.1f%% %4d/%-3d %8.1f %9.3f", shape.name, counted, walks,
                    Quantile(cornerErrors, 0.5), Quantile(cornerErrors, 1.0), share(cornerErrors, 0.6),
                    Quantile(areaErrors, 0.5), Quantile(areaErrors, 1.0), share(areaErrors, 0.5), inside, fitted,
                    Quantile(halfWidths, 0.5), Quantile(relativeWidths, 0.5));
        std::printf(" %7.2f", Quantile(halfWidths, 0.5) / Quantile(absoluteErrors, 0.95));
        if (noise.spikeShare > 0) {
            std::printf(" %8.1f %8.2f", spikes ? 100.0 * spikesRemoved / spikes : 0.0,
                        static_cast<double>(goodRemoved) / walks);
        }
        std::printf("\n");
    }
    return 0;
}
