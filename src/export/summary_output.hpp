// Where a summary's rows go: one writer for each kind of output, behind one
// interface, so that the summary road writes rows without knowing the kind.
//
//   - the CSV or JSON text (summary_text.hpp), written as it grows;
//   - the GIS layers, a GeoPackage or GeoJSON files (summary_layers.hpp).
//
// Every kind writes into temporary files beside its target, which become the
// target only at Commit: an output dropped before it leaves nothing behind,
// and a file that stood at the target stays as it was.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "batch_summary.hpp"
#include "outcome.hpp"

namespace ostrel {

class SummaryOutput {
public:
    virtual ~SummaryOutput() = default;

    // Starts the output for `target`; an empty target is standard output,
    // which only the text takes.
    virtual Outcome Open(const std::string& target) = 0;

    // Writes a row, in the order given.
    virtual Outcome Add(const SummaryRecord& record) = 0;

    // Finishes the output and puts it in place.
    virtual Outcome Commit() = 0;

    // The paths the output makes or replaces, its temporary files included:
    // a summary whose output lies in the folder it reads leaves them out.
    // Known once the output is open.
    virtual std::vector<std::string> Paths() const = 0;

    // Whether the rows must carry their shapes: the track, the outline and the
    // fitted field's ring (SummaryRecord).
    virtual bool TakesShapes() const { return false; }
};

// The writer of an output in `format`.
std::unique_ptr<SummaryOutput> MakeSummaryOutput(SummaryFormat format);

}  // namespace ostrel
