// An in-process map page that records the calls it receives, for the tests
// and the command-line tool: the import road runs against it exactly as
// against the page in the web view, and what the page was told can be read
// back line by line.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "page_document.hpp"

namespace ostrel {

// The line a page call is recorded as: the name, then the arguments as JSON
// string literals between parentheses, separated by commas and no space:
// BDMap_PopPoints("30.003779","114.011960"), BSMap_Stack2PolyLine().
std::string FormatPageCall(std::string_view name, const std::vector<std::string>& arguments);

// The global functions of the map page that an import calls: the three of the
// walk (BDMap_Rst, BDMap_PopPoints, BSMap_Stack2PolyLine), then
// OstrelShowField, which draws the fitted field over it.
std::vector<std::string> MapPageFunctions();

// An HTML page whose script object defines a chosen set of global functions.
// Each defined function accepts any number of arguments and, unless told to
// fail, records the call. Page and script object are one object, owned by the
// caller.
class RecordingPageDocument : public PageDocument, public PageScript {
public:
    // A page defining the map page functions an import calls.
    RecordingPageDocument();
    explicit RecordingPageDocument(std::vector<std::string> functions);

    // From now on, calling `name` fails with `code` (by default: it throws)
    // and records nothing. The name must still be defined to be found.
    void SetFailure(std::string_view name, PageResult code = kPageException);
    // False makes the document one that is not an HTML page.
    void SetHtmlDocument(bool html) { m_html = html; }
    // False makes the document give no script object.
    void SetScriptAvailable(bool available) { m_scriptAvailable = available; }

    // One line per call that ran, in order (see FormatPageCall).
    const std::vector<std::string>& Lines() const { return m_lines; }
    // The same calls with their arguments exactly as received.
    const std::vector<PageCall>& Calls() const { return m_calls; }
    // How many times calls were handed over together (InvokeEach).
    int Deliveries() const { return m_deliveries; }

    bool IsHtmlDocument() const override { return m_html; }
    PageScript* Script() override { return m_scriptAvailable ? this : nullptr; }

    PageResult LookUp(std::string_view name) override;
    PageResult Invoke(std::string_view name, const std::vector<std::string>& arguments) override;
    std::vector<PageResult> InvokeEach(const std::vector<PageCall>& calls) override;

private:
    std::set<std::string, std::less<>> m_functions;
    std::map<std::string, PageResult, std::less<>> m_failures;
    bool m_html = true;
    bool m_scriptAvailable = true;
    std::vector<std::string> m_lines;
    std::vector<PageCall> m_calls;
    int m_deliveries = 0;
};

}  // namespace ostrel
