#include "webkit_evaluation.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <vector>

namespace ostrel {
namespace {

// What GDK delivers for the user's own hands on keyboard, mouse, touch screen
// or window frame; moves, crossings, focus and drawing are not input that
// starts anything, and holding them back would only freeze the window.
bool IsUserInput(const GdkEvent* event) {
    switch (event->type) {
        case GDK_KEY_PRESS:
        case GDK_KEY_RELEASE:
        case GDK_BUTTON_PRESS:
        case GDK_2BUTTON_PRESS:
        case GDK_3BUTTON_PRESS:
        case GDK_BUTTON_RELEASE:
        case GDK_SCROLL:
        case GDK_TOUCH_BEGIN:
        case GDK_TOUCH_UPDATE:
        case GDK_TOUCH_END:
        case GDK_TOUCH_CANCEL:
        case GDK_TOUCHPAD_SWIPE:
        case GDK_TOUCHPAD_PINCH:
        case GDK_DELETE:
            return true;
        default:
            return false;
    }
}

// From construction to destruction GDK hands user input to a queue instead of
// the widgets; the outermost hold puts it back, in the order it came, for the
// main loop to deliver afterwards. Nothing is dropped: a click during an
// import is a click after it. A hold inside a hold (a page call made from a
// timer while another waits) shares the outer one's queue.
class InputHold {
public:
    InputHold() {
        if (s_depth++ == 0) gdk_event_handler_set(&InputHold::Filter, nullptr, nullptr);
    }
    ~InputHold() {
        if (--s_depth != 0) return;
        // GTK's own handler, installed as gtk_init installs it (GTK ignores
        // the data argument).
        gdk_event_handler_set(reinterpret_cast<GdkEventFunc>(reinterpret_cast<void (*)()>(gtk_main_do_event)),
                              nullptr, nullptr);
        std::vector<GdkEvent*> held;
        held.swap(s_held);
        for (GdkEvent* event : held) {
            gdk_event_put(event);
            gdk_event_free(event);
        }
    }
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

private:
    static void Filter(GdkEvent* event, gpointer) {
        if (IsUserInput(event)) {
            s_held.push_back(gdk_event_copy(event));
        } else {
            gtk_main_do_event(event);
        }
    }

    static inline int s_depth = 0;
    static inline std::vector<GdkEvent*> s_held;
};

// One evaluation's answer, shared by the waiter and the engine's callback:
// whichever lets go last frees it, so an answer that comes after the waiter
// gave up lands in memory that is still there.
struct PendingAnswer {
    int holders = 2;
    bool answered = false;
    JSCValue* value = nullptr;
    GError* error = nullptr;
};

void LetGo(PendingAnswer* pending) {
    if (--pending->holders != 0) return;
    if (pending->value) g_object_unref(pending->value);
    if (pending->error) g_error_free(pending->error);
    delete pending;
}

void OnEvaluated(GObject* source, GAsyncResult* result, gpointer data) {
    auto* pending = static_cast<PendingAnswer*>(data);
    pending->value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &pending->error);
    pending->answered = true;
    LetGo(pending);
}

gboolean OnDeadline(gpointer data) {
    *static_cast<bool*>(data) = true;
    return G_SOURCE_REMOVE;
}

// g_free'd text as a std::string; null gives false.
bool TakeText(char* text, std::string* out) {
    if (!text) return false;
    if (out) *out = text;
    g_free(text);
    return true;
}

void WriteValue(JSCValue* value, std::string* out) {
    if (jsc_value_is_object(value) && TakeText(jsc_value_to_json(value, 0), out)) return;
    // Strings as they are; numbers, booleans, null and undefined as String()
    // writes them (also an object JSON cannot write, such as a cycle).
    TakeText(jsc_value_to_string(value), out);
}

}  // namespace

EvaluationOutcome EvaluateInWebView(WebKitWebView* view, std::string_view script,
                                    std::chrono::milliseconds timeout, std::string* value) {
    if (!view || !WEBKIT_IS_WEB_VIEW(view)) return EvaluationOutcome::NoAnswer;

    auto* pending = new PendingAnswer;
    webkit_web_view_evaluate_javascript(view, script.data(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, &OnEvaluated, pending);

    // The engine answers through the thread's main context; a timer on the
    // same context ends the blocking wait at the deadline.
    GMainContext* context = g_main_context_ref_thread_default();
    bool pastDeadline = false;
    const auto milliseconds = std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, G_MAXUINT);
    GSource* deadline = g_timeout_source_new(static_cast<guint>(milliseconds));
    g_source_set_callback(deadline, &OnDeadline, &pastDeadline, nullptr);
    g_source_attach(deadline, context);
    {
        InputHold hold;
        while (!pending->answered && !pastDeadline) g_main_context_iteration(context, TRUE);
    }
    g_source_destroy(deadline);
    g_source_unref(deadline);
    g_main_context_unref(context);

    EvaluationOutcome outcome = EvaluationOutcome::TimedOut;
    if (pending->answered) {
        if (pending->value) {
            outcome = EvaluationOutcome::Value;
            if (value) WriteValue(pending->value, value);
        } else if (pending->error && g_error_matches(pending->error, WEBKIT_JAVASCRIPT_ERROR,
                                                     WEBKIT_JAVASCRIPT_ERROR_SCRIPT_FAILED)) {
            outcome = EvaluationOutcome::Threw;
        } else {
            outcome = EvaluationOutcome::NoAnswer;
        }
    }
    LetGo(pending);
    return outcome;
}

}  // namespace ostrel
