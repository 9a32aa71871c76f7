// Script evaluation in a WebKitGTK web view, waited for synchronously.
//
// The script runs as the embedding application's, straight through the
// engine: it is not handed to eval() inside the page, so the page's
// Content-Security-Policy may forbid eval (script-src 'self') and the page
// functions the script calls still run. One evaluation is one round trip to
// the web process.
//
// While it waits, the GLib main context is iterated so the web process can
// answer and the windows repaint, but user input (keys, mouse buttons, wheel,
// touch, a window's close button) is held back and put back in order once the
// answer is in: nothing the user does can start a second import in the
// middle of a page call. Timers and other event sources still run.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

typedef struct _WebKitWebView WebKitWebView;

namespace ostrel {

enum class EvaluationOutcome {
    Value,     // the script ran to its end; its value is given
    Threw,     // the script raised an exception
    NoAnswer,  // no web view, no document, or a value that cannot be passed back
    TimedOut,  // no answer within the timeout; the script may still be running
};

// Evaluates `script` in the page's main world and gives its completion value
// as text: a string as it is, an object or array as JSON, anything else as
// String() would write it. `value` may be null and is written only with
// EvaluationOutcome::Value. A late answer after a timeout is discarded.
EvaluationOutcome EvaluateInWebView(WebKitWebView* view, std::string_view script,
                                    std::chrono::milliseconds timeout, std::string* value);

}  // namespace ostrel
