// COstrelApp: starts the program's one window and ends with it.
#pragma once

#include <wx/app.h>

namespace ostrel {

class COstrelApp : public wxApp {
public:
    // Plays the part of InitInstance: runs the main window modally and
    // returns false, so the program ends when the window closes.
    bool OnInit() override;

    // Whether the main window was made and run: the process's exit status.
    static bool WindowRan() { return s_windowRan; }

    // The process's exit status: 0 once the window ran, 2 for a command line
    // that was not understood, 1 when the window could not be made.
    static int ExitStatus() { return s_exitStatus; }

private:
    static bool s_windowRan;
    static int s_exitStatus;
};

}  // namespace ostrel
