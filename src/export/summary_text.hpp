// A summary as CSV or JSON text (SummaryWriter), written as it grows so that
// memory does not grow with the rows: to standard output, to what stands at
// the target when it cannot be replaced (a terminal, a pipe), or to a file
// that appears whole at Commit. A CSV written to a file of its own gets the
// .csvt and .prj that GDAL reads beside it (side_files.hpp).
#pragma once

#include <string>
#include <vector>

#include "batch_summary.hpp"
#include "output_file.hpp"
#include "summary_output.hpp"

namespace ostrel {

class SummaryText : public SummaryOutput {
public:
    // Csv or Json.
    explicit SummaryText(SummaryFormat format);

    Outcome Open(const std::string& target) override;
    Outcome Add(const SummaryRecord& record) override;
    Outcome Commit() override;
    // Nothing for standard output and what is written directly; else the
    // temporary file, the target and a CSV's side files.
    std::vector<std::string> Paths() const override;

private:
    Outcome Flush();

    SummaryFormat m_format;
    SummaryWriter m_writer;
    OutputStream m_stream;
    std::string m_target;
    std::string m_pending;  // text not yet handed to the stream
};

}  // namespace ostrel
