// The program's entry: the font aliases go in before the toolkit resolves its
// first font, then wx runs the application.
#include <wx/app.h>

#include "file_url.hpp"
#include "font_aliases.hpp"
#include "ostrel_app.hpp"
#include "test_report.hpp"

wxIMPLEMENT_APP_NO_MAIN(ostrel::COstrelApp);

int main(int argc, char** argv) {
    ostrel::LoadFontAliases(ostrel::ExecutableFolder() + "res/fonts/ostrel-fonts.conf");
    // For the end-to-end tests, with OSTREL_TEST_REPORT set: a description
    // of the window each time it settles.
    const ostrel::TestReport report;
    wxEntry(argc, argv);
    return ostrel::COstrelApp::ExitStatus();
}
