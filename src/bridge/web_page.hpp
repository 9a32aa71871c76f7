// CWebPage: native code calling the global script functions of the map page
// by name, with string arguments.
//
// The import makes one bridge per import, binds it to the document the
// browser shows, and sends every page call through it. Each operation gives a
// boolean; a failure keeps its text in the bridge and writes it as a trace
// line ("root@webpage: StdErr --> JSCall Error:\n..."), and nothing reaches
// the user. Failures never throw: a failed call leaves the bridge as usable
// as before, and the next call starts afresh.
//
// Names and arguments are UTF-8 and travel to the page as data; no call ever
// splices them into script text (see PageScript).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "page_document.hpp"

namespace ostrel {

class CWebPage {
public:
    CWebPage() = default;
    virtual ~CWebPage() = default;
    CWebPage(const CWebPage&) = delete;
    CWebPage& operator=(const CWebPage&) = delete;

    // Binds the bridge to the browser's current document. Null records "NULL
    // pointer" and keeps an earlier binding; a document that is not an HTML
    // page records "Failed to get HTML document COM object" and leaves the
    // bridge unbound. The document is not owned: it must outlive the bridge,
    // as the browser's document outlives the import that made the bridge.
    bool AttachDocument(PageDocument* pDisp);

    // The bound document's script object into spScript. Unbound records "NULL
    // pointer"; a document without a script object gives false and records
    // nothing (the caller says what failed).
    bool FetchScript(PageScript*& spScript);

    // Calls the page function `name` with no, one or two string arguments;
    // the page function's first parameter receives the first argument. True
    // when the function was found and ran to its end without throwing.
    // The page's return value is not read: nothing in the program uses it.
    bool RunPageFunction(std::string_view name);
    bool RunPageFunction(std::string_view name, const std::string& argument1);
    bool RunPageFunction(std::string_view name, const std::string& argument1,
                         const std::string& argument2);

    // Calls `name` with the strings of paramArray as its parameters, in order.
    // The name is looked up afresh on every call.
    bool InvokePageFunction(std::string_view name, const std::vector<std::string>& paramArray);

    // The same as RunPageFunction for each call in turn, with the same
    // results, failure texts and trace lines in the same order, but the page
    // may receive all calls at once (PageScript::InvokeEach), which spares a
    // round trip per call on the import's one call per point. True when every
    // call was found and ran.
    bool RunPageFunctions(const std::vector<PageCall>& calls);

    // Keeps "JSCall Error:\n" followed by `text` as the failure text,
    // replacing any earlier one, and traces it.
    void RecordFailure(std::string_view text);

    // The developer's text for a failure code, line end included ("Unknown
    // name.\r\n"), or "FormatMessage Netive Error" for a code without one.
    static std::string DescribeResult(PageResult code);

    // The most recent failure text; empty until something fails.
    const std::string& FailureText() const { return m_failureText; }

private:
    PageDocument* m_spDoc = nullptr;
    std::string m_failureText;
};

}  // namespace ostrel
