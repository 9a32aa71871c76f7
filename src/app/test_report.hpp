// A description of the main window for the end-to-end tests: with
// OSTREL_TEST_REPORT=<path> in the environment, the window writes one text
// file once it is shown and its map page has loaded (or failed to). Nothing
// happens without the variable.
//
// One record per line, fields separated by tabs (tabs, line ends and
// backslashes inside a field are written as \t, \n, \r and \\):
//   title     caption
//   window    screen x, y of the client area, outer width, height, client
//             width, height
//   frame     resizable, minimise box, maximise box (1 or 0)
//   units     pixels of 4 x 8 dialog units (average char width, char height)
//   control   id, class, label, x, y, width, height, face, cell height,
//             weight, default (1 or 0)        -- in creation (= tab) order
//   page      address, loaded (1 or 0)
//   startup   milliseconds from the process's start to its page loaded
//             (only once loaded)
//   function  name, lookup result (0 found, else the failure code)
//   font      requested face, face fontconfig gives, characters it lacks
//             among those the window shows in it
//   icons     number of icon sizes set on the window
//   focus     id of the control that has the keyboard focus
//   results   the results area's text
//   plot      frame width, height, pixels in the track's blue, pixels in
//             neither the ground's grey nor that blue
//   mapstate  what the map page holds: its OstrelMapState() JSON
//   saved     with OSTREL_TEST_SAVE_AS=<path>: 1 or 0 for the window picture
//             written there through Save As's own function, then the
//             window's outer width and height
//   done
//
// A file named on the command line is imported before the report is written;
// the report is written again (replaced) after every Import command: each
// time the main window says it has settled (EVT_MAIN_WINDOW_SETTLED).
#pragma once

#include <wx/eventfilter.h>

#include <string>

namespace ostrel {

// Made once, around the program's run (main): with OSTREL_TEST_REPORT set it
// watches every event for the main window settling and has the report
// written after it; without the variable it does nothing.
class TestReport : public wxEventFilter {
public:
    TestReport();
    ~TestReport() override;
    int FilterEvent(wxEvent& event) override;

private:
    std::string m_path;
};

}  // namespace ostrel
