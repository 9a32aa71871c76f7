#include "summary_output.hpp"

#include "summary_layers.hpp"
#include "summary_text.hpp"

namespace ostrel {

std::unique_ptr<SummaryOutput> MakeSummaryOutput(SummaryFormat format) {
    if (format == SummaryFormat::GeoPackage || format == SummaryFormat::GeoJson) {
        return std::make_unique<SummaryLayers>(format);
    }
    return std::make_unique<SummaryText>(format);
}

}  // namespace ostrel
