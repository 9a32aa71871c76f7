#include "webview_page_document.hpp"

#include <wx/log.h>
#include <wx/webview.h>

#include "json_string.hpp"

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

// [name, [arg, ...]] with every string as a JSON literal.
void AppendCall(std::string& script, std::string_view name, const std::vector<std::string>& arguments) {
    script += '[';
    script += EncodeJsonString(name);
    script += ",[";
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i) script += ',';
        script += EncodeJsonString(arguments[i]);
    }
    script += "]]";
}

// Runs each [name, args] pair of `calls` on the page's global object and
// answers 'o' (ran), 'u' (no such function) or 'x' (threw) per call.
constexpr const char kDispatcher[] =
    "(function (calls) {"
    "  var answer = '';"
    "  for (var i = 0; i < calls.length; i++) {"
    "    var f = window[calls[i][0]];"
    "    if (typeof f !== 'function') { answer += 'u'; continue; }"
    "    try { f.apply(window, calls[i][1]); answer += 'o'; } catch (e) { answer += 'x'; }"
    "  }"
    "  return answer;"
    "})([";

}  // namespace

bool WebViewPageDocument::Evaluate(const std::string& expression, std::string* value) const {
    if (!m_view) return false;
    // RunScript logs a warning for a script that threw; the bridge reports
    // failures itself, and a log window popping up mid-import would not help.
    wxLogNull quiet;
    wxString output;
    if (!m_view->RunScript(wxString::FromUTF8(expression), &output)) return false;
    if (value) *value = output.utf8_string();
    return true;
}

PageResult WebViewPageDocument::LookUp(std::string_view name) {
    std::string answer;
    if (!Evaluate("typeof window[" + EncodeJsonString(name) + "] === 'function' ? 'o' : 'u'", &answer) ||
        answer.size() != 1) {
        return kPageNoAnswer;
    }
    return ResultOfLetter(answer[0]);
}

PageResult WebViewPageDocument::Invoke(std::string_view name, const std::vector<std::string>& arguments) {
    std::string script = kDispatcher;
    AppendCall(script, name, arguments);
    script += "])";
    std::string answer;
    if (!Evaluate(script, &answer) || answer.size() != 1) return kPageNoAnswer;
    return ResultOfLetter(answer[0]);
}

std::vector<PageResult> WebViewPageDocument::InvokeEach(const std::vector<PageCall>& calls) {
    std::vector<PageResult> results(calls.size(), kPageNoAnswer);
    if (calls.empty()) return results;
    std::string script = kDispatcher;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (i) script += ',';
        AppendCall(script, calls[i].name, calls[i].arguments);
    }
    script += "])";
    std::string answer;
    if (!Evaluate(script, &answer) || answer.size() != calls.size()) return results;
    for (size_t i = 0; i < calls.size(); ++i) results[i] = ResultOfLetter(answer[i]);
    return results;
}

}  // namespace ostrel
