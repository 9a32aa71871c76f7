// main() of the tests that build windows in their own process: a private X
// display, wx started on it, the tests, wx ended. Listing the tests (as
// CTest does at build time) needs none of that.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <string>

#include "x_session.hpp"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

    ostrel::testing::XSession display;
    std::string reason;
    if (!display.Start(&reason)) {
        std::fprintf(stderr, "no X display for the tests: %s\n", reason.c_str());
        return 1;
    }
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) return 1;
    // A log message must never open a modal box that nobody will close.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
