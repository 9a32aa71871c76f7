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

private:
    static bool s_windowRan;
};

}  // namespace ostrel
