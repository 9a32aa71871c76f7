#include "recording_page.hpp"

#include <utility>

#include "json_text.hpp"

namespace ostrel {

std::string FormatPageCall(std::string_view name, const std::vector<std::string>& arguments) {
    std::string line(name);
    line += '(';
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) line += ',';
        AppendJsonString(line, arguments[i], JsonTextMode::Script);
    }
    line += ')';
    return line;
}

std::vector<std::string> MapPageFunctions() {
    return {"BDMap_Rst", "BDMap_PopPoints", "BSMap_Stack2PolyLine", "OstrelShowField"};
}

RecordingPageDocument::RecordingPageDocument() : RecordingPageDocument(MapPageFunctions()) {}

RecordingPageDocument::RecordingPageDocument(std::vector<std::string> functions)
    : m_functions(std::make_move_iterator(functions.begin()), std::make_move_iterator(functions.end())) {}

void RecordingPageDocument::SetFailure(std::string_view name, PageResult code) {
    m_failures.insert_or_assign(std::string(name), code);
}

PageResult RecordingPageDocument::LookUp(std::string_view name) {
    return m_functions.count(name) ? kPageOk : kPageUnknownName;
}

PageResult RecordingPageDocument::Invoke(std::string_view name, const std::vector<std::string>& arguments) {
    if (!m_functions.count(name)) return kPageUnknownName;
    const auto failure = m_failures.find(name);
    if (failure != m_failures.end()) return failure->second;
    m_lines.push_back(FormatPageCall(name, arguments));
    m_calls.push_back(PageCall{std::string(name), arguments});
    return kPageOk;
}

std::vector<PageResult> RecordingPageDocument::InvokeEach(const std::vector<PageCall>& calls) {
    ++m_deliveries;
    return PageScript::InvokeEach(calls);
}

}  // namespace ostrel
