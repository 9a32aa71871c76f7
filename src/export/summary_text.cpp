#include "summary_text.hpp"

#include "side_files.hpp"

namespace ostrel {
namespace {

// Text is handed to the stream in pieces of about this size.
constexpr std::size_t kWriteEvery = 64 * 1024;

// The stream's and the side files' reasons are whole lines already.
Failure Written(const std::string& line, int errorNumber) { return Failure{{}, errorNumber, line}; }

}  // namespace

SummaryText::SummaryText(SummaryFormat format) : m_format(format), m_writer(format) {}

Outcome SummaryText::Open(const std::string& target) {
    m_target = target;
    std::string error;
    if (!m_stream.Open(target, error)) return Written(error, m_stream.ErrorNumber());
    return {};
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
    std::string error;
    const bool written = m_stream.Write(m_pending, error);
    m_pending.clear();
    if (!written) return Written(error, m_stream.ErrorNumber());
    return {};
}

Outcome SummaryText::Commit() {
    m_pending += m_writer.Finish();
    if (Outcome flushed = Flush(); !flushed) return flushed;
    std::string error;
    if (m_format == SummaryFormat::Csv && m_stream.ReplacesFile() &&
        !WriteCsvSidecars(m_target, SummaryCsvTypes(), error)) {
        return Written(error, 0);
    }
    if (!m_stream.Commit(error)) return Written(error, m_stream.ErrorNumber());
    return {};
}

}  // namespace ostrel
