// The page shown in the web view, as the script bridge sees it.
//
// Every call goes through wxWebView::RunScript, which on WebKitGTK is
// synchronous: it starts the evaluation and iterates the GLib main context
// until the result is back (three round trips per call: run, fetch the value,
// clean up). While it waits, timers, redraws and user input are dispatched,
// so an event handler can run in the middle of a page call; callers that must
// not be re-entered disable their windows for the length of their calls.
//
// Names and arguments are data: each is written into the evaluated script as
// a JSON string literal, never as code, and the page function is looked up
// afresh as window[name] on every call.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "page_document.hpp"

class wxWebView;

namespace ostrel {

class WebViewPageDocument final : public PageDocument, public PageScript {
public:
    explicit WebViewPageDocument(wxWebView* view) : m_view(view) {}

    // The web view reports its loads; only a finished load makes a document.
    void SetLoaded(bool loaded) { m_loaded = loaded; }

    bool IsHtmlDocument() const override { return m_view != nullptr && m_loaded; }
    PageScript* Script() override { return IsHtmlDocument() ? this : nullptr; }

    PageResult LookUp(std::string_view name) override;
    PageResult Invoke(std::string_view name, const std::vector<std::string>& arguments) override;

    // All calls in one evaluation: the list goes to the page as one array
    // literal of [name, [arguments...]] pairs, and a small dispatcher in the
    // same script runs them in order, each in its own try/catch, and answers
    // with one letter per call. One evaluation instead of thousands is what
    // keeps a long track's import quick.
    std::vector<PageResult> InvokeEach(const std::vector<PageCall>& calls) override;

    // Evaluates a script expression and gives its value as text: strings as
    // they are, objects as JSON. False when the evaluation failed or threw.
    bool Evaluate(const std::string& expression, std::string* value) const;

private:
    wxWebView* m_view;  // owned by its parent window
    bool m_loaded = false;
};

}  // namespace ostrel
