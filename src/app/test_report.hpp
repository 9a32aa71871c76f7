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
//   results   the results area's whole text
//   resultsview  the results area's height, its text's height (pixels) and
//             how far it is scrolled
//   notice    what the notice line under the map says ("" when hidden)
//   plot      frame width, height, pixels in the track's blue, pixels in
//             neither the ground's grey nor that blue
//   mapstate  what the map page holds: its OstrelMapState() JSON
//   archive   with the archive window open: rows listed, rows read, the
//             reading over (1 or 0), its status line, its notice line, its title
//   archivecontrol  id, screen x, y, width, height of each of its controls
//   archiverow  screen x, y, width, height of its first row listed (when one is)
//   archivemap  the map page's OstrelArchiveState() JSON
//   saved     with OSTREL_TEST_SAVE_AS=<path>: 1 or 0 for the window picture
//             written there through Save As's own function, then the
//             window's outer width and height, then the notice after it
//   done
//
// A file named on the command line is imported before the report is written;
// the report is written again (replaced) after every Import command and
// every drop: each time the main window says it has settled
// (EVT_MAIN_WINDOW_SETTLED). SIGUSR2 has it written again as the window
// stands then (the keyboard focus after keys pressed, say).
#pragma once

#include <wx/eventfilter.h>

#include <string>

namespace ostrel {

class COstrelDlg;

// Made once, around the program's run (main): with OSTREL_TEST_REPORT set it
// watches every event for the main window settling and has the report
// written after it; without the variable it does nothing.
class TestReport : public wxEventFilter {
public:
    TestReport();
    ~TestReport() override;
    int FilterEvent(wxEvent& event) override;

private:
    void WriteAgain();

    std::string m_path;
    COstrelDlg* m_window = nullptr;  // the window that last settled
    unsigned m_signalSource = 0;
};

}  // namespace ostrel
