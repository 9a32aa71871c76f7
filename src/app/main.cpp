// The program's entry: --help and --version are answered before any display
// is needed, the trace is set up, the font aliases go in before the toolkit
// resolves its first font, OpenGL is kept out before the toolkit opens the
// display, then wx runs the application.
#include <wx/app.h>

#include <string>
#include <vector>

#include "command_line.hpp"
#include "draw_without_opengl.hpp"
#include "program_folder.hpp"
#include "font_aliases.hpp"
#include "ostrel_app.hpp"
#include "test_report.hpp"
#include "trace.hpp"

wxIMPLEMENT_APP_NO_MAIN(ostrel::COstrelApp);

int main(int argc, char** argv) {
    const ostrel::Result<ostrel::CommandLine> command =
        ostrel::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    // A command line not understood may hold the toolkit's own options: it is
    // read again once the toolkit has taken them.
    if (command && ostrel::AnswerWithoutWindow(*command)) return 0;
    ostrel::TraceOnlyWhenAsked();
    ostrel::LoadFontAliases(ostrel::ExecutableFolder() + "res/fonts/ostrel-fonts.conf");
    ostrel::DrawWithoutOpenGl();
    // For the end-to-end tests, with OSTREL_TEST_REPORT set: a description
    // of the window each time it settles.
    const ostrel::TestReport report;
    wxEntry(argc, argv);
    return ostrel::COstrelApp::ExitStatus();
}
