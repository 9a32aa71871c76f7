#include "ostrel_app.hpp"

#include <wx/image.h>
#include <wx/log.h>

#include "ostreldlg.hpp"
#include "trace.hpp"

namespace ostrel {

bool COstrelApp::s_windowRan = false;

bool COstrelApp::OnInit() {
    // No base OnInit: the program takes no options of its own; a file named
    // on the command line (a file manager's "Open with") is imported once the
    // window is up.
    // Failures are never shown to the user in a box: what wx would log goes
    // to standard error with the program's own trace lines.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxInitAllImageHandlers();
    COstrelDlg dlg;
    if (!dlg.Create()) {
        OSTREL_TRACE("警告: 对话框创建失败，应用程序将意外终止。\n");
        OSTREL_TRACE("警告: 如果您在对话框上使用 MFC 控件，则无法 #define _AFX_NO_MFC_CONTROLS_IN_DIALOGS。\n");
        return false;
    }
    if (argc > 1) dlg.SetStartupFile(argv[1].utf8_string());
    SetTopWindow(&dlg);
    dlg.ShowModal();
    s_windowRan = true;
    return false;
}

}  // namespace ostrel
