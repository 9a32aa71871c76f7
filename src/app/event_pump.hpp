// Waiting in the toolkit's loop for something the engine reports.
#pragma once

#include <glib.h>
#include <wx/evtloop.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

namespace ostrel {

// Pumps events (user input excepted) until done() or timeoutMs have passed;
// gives done(). Outside a running wx loop (during the window's
// initialisation) the GLib context is iterated directly: WebKit reports
// through it.
template <typename Done>
bool PumpEventsUntil(Done done, int timeoutMs) {
    const wxStopWatch clock;
    while (!done() && clock.Time() < timeoutMs) {
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
            loop->YieldFor(wxEVT_CATEGORY_ALL & ~wxEVT_CATEGORY_USER_INPUT);
        } else {
            g_main_context_iteration(nullptr, FALSE);
        }
        if (!done()) wxMilliSleep(5);
    }
    return done();
}

}  // namespace ostrel
