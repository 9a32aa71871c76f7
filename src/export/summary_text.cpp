#include "summary_text.hpp"

#include "side_files.hpp"

namespace ostrel {
namespace {

// Text is handed to the stream in pieces of about this size.
constexpr std::size_t kWriteEvery = 64 * 1024;

}  // namespace

SummaryText::SummaryText(SummaryFormat format) : m_format(format), m_writer(format) {}

Outcome SummaryText::Open(const std::string& target) {
    m_target = target;
    return m_stream.Open(target);
}

std::vector<std::string> SummaryText::Paths() const {
    if (!m_stream.ReplacesFile()) return {};
    return {m_stream.TemporaryPath(), m_target, CsvSidecarPath(m_target, "csvt"), CsvSidecarPath(m_target, "prj")};
}

Outcome SummaryText::Add(const SummaryRecord& record) {
    m_writer.Add(record);
    m_pending += m_writer.TakeText();
    if (m_pending.size() < kWriteEvery) return {};
    return Flush();
}

Outcome SummaryText::Flush() {
    Outcome written = m_stream.Write(m_pending);
    m_pending.clear();
    return written;
}

Outcome SummaryText::Commit() {
    m_pending += m_writer.Finish();
    if (Outcome flushed = Flush(); !flushed) return flushed;
    if (m_format == SummaryFormat::Csv && m_stream.ReplacesFile()) {
        if (Outcome sidecars = WriteCsvSidecars(m_target, SummaryCsvTypes()); !sidecars) return sidecars;
    }
    return m_stream.Commit();
}

}  // namespace ostrel
