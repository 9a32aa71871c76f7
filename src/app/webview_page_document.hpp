// The page shown in the web view, as the script bridge sees it.
//
// Every call is one evaluation in the web view's engine (EvaluateInWebView):
// straight to WebKit, not through wxWebView::RunScript, whose eval() wrapper
// would need 'unsafe-eval' in the page's policy and costs three round trips
// per call. The wait for the answer holds user input back (see
// webkit_evaluation.hpp), so no caller is re-entered by a click; timers and
// redraws still run.
//
// Names and arguments are data: each is written into the evaluated script as
// a JSON string literal, never as code, and the page function is looked up
// afresh as window[name] on every call.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "map_page_document.hpp"
#include "page_document.hpp"

class wxWebView;

namespace ostrel {

// How long one evaluation may take before its calls count as failed with
// kPageTimeout. A 3600-point import takes well under a second.
constexpr std::chrono::milliseconds kPageTimeoutDefault{10000};

class WebViewPageDocument final : public MapPageDocument {
public:
    explicit WebViewPageDocument(wxWebView* view) : m_view(view) {}

    // The web view reports its loads; only a finished load makes a document.
    void SetLoaded(bool loaded) { m_loaded = loaded; }

    // The view, once it is made (a document may be handed out before).
    void SetView(wxWebView* view) { m_view = view; }

    // The longest wait for one evaluation's answer.
    void SetTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    bool IsHtmlDocument() const override { return m_view != nullptr && m_loaded; }
    PageScript* Script() override { return IsHtmlDocument() ? this : nullptr; }

    // kPageNoAnswer when the page could not be asked, kPageTimeout when it
    // did not answer in time.
    PageResult LookUp(std::string_view name) override;
    PageResult Invoke(std::string_view name, const std::vector<std::string>& arguments) override;

    // All calls in one evaluation: the list goes to the page as one array
    // literal of [name, [arguments...]] pairs, and a small dispatcher in the
    // same script runs them in order, each in its own try/catch, and answers
    // with one letter per call. One evaluation instead of thousands is what
    // keeps a long track's import quick. Without an answer every call gets
    // the evaluation's failure.
    std::vector<PageResult> InvokeEach(const std::vector<PageCall>& calls) override;

    // Evaluates a script and gives its value as text: strings as they are,
    // objects as JSON. False when the evaluation failed, threw or timed out.
    bool Evaluate(const std::string& expression, std::string* value) const override;

private:
    PageResult Ask(const std::string& script, std::string* answer) const;

    wxWebView* m_view;  // owned by its parent window
    bool m_loaded = false;
    std::chrono::milliseconds m_timeout = kPageTimeoutDefault;
};

}  // namespace ostrel
