#include "web_page.hpp"

#include <cstddef>

#include "trace.hpp"

namespace ostrel {
namespace {

struct ResultText {
    PageResult code;
    const char* text;
};

// The texts the platform's message table gives for these codes, word for word
// and line end included, so that traces read as developers know them; the
// platform's text for kPageNoAnswer says nothing about pages, so it has one
// of ours.
constexpr ResultText kResultTexts[] = {
    {kPageOk, "The operation completed successfully.\r\n"},
    {kPageUnknownName, "Unknown name.\r\n"},
    {kPageException, "Exception occurred.\r\n"},
    {kPageNoAnswer, "The page gave no answer.\r\n"},
    {kPageTimeout, "This operation returned because the timeout period expired.\r\n"},
};

}  // namespace

bool CWebPage::AttachDocument(PageDocument* pDisp) {
    if (!pDisp) {
        RecordFailure("NULL pointer");
        return false;
    }
    m_spDoc = nullptr;
    if (!pDisp->IsHtmlDocument()) {
        RecordFailure("Failed to get HTML document COM object");
        return false;
    }
    m_spDoc = pDisp;
    return true;
}

bool CWebPage::FetchScript(PageScript*& spScript) {
    spScript = nullptr;
    if (!m_spDoc) {
        RecordFailure("NULL pointer");
        return false;
    }
    spScript = m_spDoc->Script();
    return spScript != nullptr;
}

bool CWebPage::RunPageFunction(std::string_view name) {
    return InvokePageFunction(name, {});
}

bool CWebPage::RunPageFunction(std::string_view name, const std::string& argument1) {
    return InvokePageFunction(name, {argument1});
}

bool CWebPage::RunPageFunction(std::string_view name, const std::string& argument1,
                               const std::string& argument2) {
    return InvokePageFunction(name, {argument1, argument2});
}

bool CWebPage::InvokePageFunction(std::string_view name, const std::vector<std::string>& paramArray) {
    PageScript* spScript = nullptr;
    if (!FetchScript(spScript)) {
        RecordFailure("Cannot GetScript");
        return false;
    }
    PageResult result = spScript->LookUp(name);
    if (result == kPageOk) result = spScript->Invoke(name, paramArray);
    if (result != kPageOk) {
        RecordFailure(DescribeResult(result));
        return false;
    }
    return true;
}

bool CWebPage::RunPageFunctions(const std::vector<PageCall>& calls) {
    bool allRan = true;
    // Consecutive calls bound for the same script object travel together; a
    // run ends where the document gives another object or none.
    std::size_t runStart = 0;
    PageScript* runScript = nullptr;
    const auto deliverRun = [&](std::size_t runEnd) {
        if (!runScript || runStart == runEnd) return;
        const std::vector<PageResult> results =
            runStart == 0 && runEnd == calls.size()
                ? runScript->InvokeEach(calls)
                : runScript->InvokeEach(std::vector<PageCall>(calls.begin() + runStart, calls.begin() + runEnd));
        for (std::size_t i = 0; i < runEnd - runStart; ++i) {
            // A page that answered fewer calls than it was given has not
            // told whether the rest ran: they count as failed, never as done.
            const PageResult result = i < results.size() ? results[i] : kPageNoAnswer;
            if (result != kPageOk) {
                RecordFailure(DescribeResult(result));
                allRan = false;
            }
        }
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        PageScript* spScript = nullptr;
        // FetchScript traces only while unbound, and then no run is pending,
        // so its trace lines cannot overtake those of earlier calls.
        const bool fetched = FetchScript(spScript);
        if (spScript != runScript) {
            deliverRun(i);
            runStart = i;
            runScript = spScript;
        }
        if (!fetched) {
            RecordFailure("Cannot GetScript");
            allRan = false;
            runStart = i + 1;
        }
    }
    deliverRun(calls.size());
    return allRan;
}

void CWebPage::RecordFailure(std::string_view text) {
    m_failureText = "JSCall Error:\n";
    m_failureText += text;
    OSTREL_TRACE("root@webpage: StdErr --> %s\r\n", m_failureText.c_str());
}

std::string CWebPage::DescribeResult(PageResult code) {
    for (const ResultText& entry : kResultTexts) {
        if (entry.code == code) return entry.text;
    }
    return "FormatMessage Netive Error";
}

}  // namespace ostrel
