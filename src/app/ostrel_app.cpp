#include "ostrel_app.hpp"

#include <wx/image.h>
#include <wx/log.h>

#include <cstdio>
#include <vector>

#include "base_maps.hpp"
#include "command_line.hpp"
#include "ostreldlg.hpp"
#include "trace.hpp"

namespace ostrel {

bool COstrelApp::s_windowRan = false;
int COstrelApp::s_exitStatus = 1;

bool COstrelApp::OnInit() {
    // No base OnInit: the command line is read here (command_line.hpp), after
    // the toolkit took its own options; a file named on it (a file manager's
    // "Open with") is imported once the window is up.
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(argv[i].utf8_string());
    const Result<CommandLine> read = ParseCommandLine(arguments);
    if (!read) {
        std::fprintf(stderr, "ostrel: %s\n%s\n", read.Line().c_str(), CommandLineUsage());
        s_exitStatus = 2;
        return false;
    }
    const CommandLine& command = *read;
    // Asked for after a toolkit option, which main() could not read past.
    if (AnswerWithoutWindow(command)) {
        s_exitStatus = 0;
        return false;
    }
    if (!command.map.empty()) {
        const Outcome chosen = BaseMaps::Process().ChooseAtStart(command.map);
        if (!chosen) std::fprintf(stderr, "ostrel: %s\n", chosen.Line().c_str());
    }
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
    if (!command.file.empty()) dlg.SetStartupFile(command.file);
    if (!command.archive.empty()) dlg.SetStartupArchive(command.archive);
    SetTopWindow(&dlg);
    dlg.ShowModal();
    s_windowRan = true;
    s_exitStatus = 0;
    return false;
}

}  // namespace ostrel
