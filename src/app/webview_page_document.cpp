/*
 * Turns calls on page functions into script text, has the web view's WebKit engine evaluate it,
 * and maps the short string that comes back to PageResult values. The public methods build the
 * script and go through Ask, which reports only whether the evaluation gave a value; LookUp,
 * Invoke and InvokeEach then read the letters in the answer themselves. Until a view has been set,
 * Ask ends in kPageNoAnswer without reaching an engine.
 */
#include "webview_page_document.hpp"

#include <wx/webview.h>

#include "json_text.hpp"
#include "webkit_evaluation.hpp"

namespace ostrel {
namespace {

// One letter per call in the dispatcher's answer.
PageResult ResultOfLetter(char letter) {
    switch (letter) {
        case 'o': return kPageOk;
        case 'u': return kPageUnknownName;
        case 'x': return kPageException;
        default: return kPageNoAnswer;
    }
}

// [name, [arg, ...]] with every string as a JSON literal, as data.
void AppendCall(std::string& script, std::string_view name, const std::vector<std::string>& arguments) {
    script += '[';
    AppendJsonString(script, name, JsonTextMode::Script);
    script += ",[";
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i) script += ',';
        AppendJsonString(script, arguments[i], JsonTextMode::Script);
    }
    script += "]]";
}

// Bytes of AppendCall's text for plain names and arguments; more for text
// that needs escapes, which only costs a reallocation.
size_t CallSize(const PageCall& call) {
    // The 7 is the punctuation around the name: ["add",[]] is 3 + 7 bytes. Each argument adds two
    // quotes and a comma, so a list that is not empty is counted one byte too long.
    size_t size = call.name.size() + 7;
    for (const std::string& argument : call.arguments) size += argument.size() + 3;
    return size;
}

// Runs each [name, args] pair of `calls` on the page's global object and
// answers 'o' (ran), 'u' (no such function) or 'x' (threw) per call.
constexpr std::string_view kDispatcher =
    "(function (calls) {"
    "  var answer = '';"
    "  for (var i = 0; i < calls.length; i++) {"
    "    var f = window[calls[i][0]];"
    "    if (typeof f !== 'function') { answer += 'u'; continue; }"
    "    try { f.apply(window, calls[i][1]); answer += 'o'; } catch (e) { answer += 'x'; }"
    "  }"
    "  return answer;"
    "})([";
constexpr std::string_view kDispatcherEnd = "])";

}  // namespace

PageResult WebViewPageDocument::Ask(const std::string& script, std::string* answer) const {
    if (!m_view) return kPageNoAnswer;
    auto* view = static_cast<WebKitWebView*>(m_view->GetNativeBackend());
    switch (EvaluateInWebView(view, script, m_timeout, answer)) {
        case EvaluationOutcome::Value: return kPageOk;
        case EvaluationOutcome::TimedOut: return kPageTimeout;
        // A page function that throws is caught inside the dispatcher and still yields a value, so
        // for Invoke and InvokeEach this means the script around the calls failed.
        case EvaluationOutcome::Threw:
        case EvaluationOutcome::NoAnswer: break;
    }
    return kPageNoAnswer;
}

bool WebViewPageDocument::Evaluate(const std::string& expression, std::string* value) const {
    return Ask(expression, value) == kPageOk;
}

// Tests the type without running the function. typeof gives 'undefined' for a missing name instead
// of throwing, so that ends as 'u'.
PageResult WebViewPageDocument::LookUp(std::string_view name) {
    std::string script = "typeof window[";
    AppendJsonString(script, name, JsonTextMode::Script);
    script += "] === 'function' ? 'o' : 'u'";
    std::string answer;
    const PageResult asked = Ask(script, &answer);
    if (asked != kPageOk) return asked;
    return answer.size() == 1 ? ResultOfLetter(answer[0]) : kPageNoAnswer;
}

PageResult WebViewPageDocument::Invoke(std::string_view name, const std::vector<std::string>& arguments) {
    std::string script(kDispatcher);
    AppendCall(script, name, arguments);
    script += kDispatcherEnd;
    std::string answer;
    const PageResult asked = Ask(script, &answer);
    if (asked != kPageOk) return asked;
    return answer.size() == 1 ? ResultOfLetter(answer[0]) : kPageNoAnswer;
}

std::vector<PageResult> WebViewPageDocument::InvokeEach(const std::vector<PageCall>& calls) {
    if (calls.empty()) return {};
    size_t size = kDispatcher.size() + kDispatcherEnd.size() + calls.size();
    for (const PageCall& call : calls) size += CallSize(call);
    std::string script;
    script.reserve(size);
    script += kDispatcher;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (i) script += ',';
        AppendCall(script, calls[i].name, calls[i].arguments);
    }
    script += kDispatcherEnd;

    std::string answer;
    const PageResult asked = Ask(script, &answer);
    // The letters come back together at the end, so after a timeout nothing tells which calls had
    // already run; all get the same result.
    if (asked != kPageOk) return std::vector<PageResult>(calls.size(), asked);
    std::vector<PageResult> results(calls.size(), kPageNoAnswer);
    // Letters belong to calls by position: for three calls, "oux" gives kPageOk, kPageUnknownName,
    // kPageException. With any other length the pairing is lost, and the results stay
    // kPageNoAnswer.
    if (answer.size() != calls.size()) return results;
    for (size_t i = 0; i < calls.size(); ++i) results[i] = ResultOfLetter(answer[i]);
    return results;
}

}  // namespace ostrel
