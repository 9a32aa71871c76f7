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
//   function  name, lookup result (0 found, else the failure code)
//   font      requested face, face fontconfig gives, characters it lacks
//             among those the window shows in it
//   icons     number of icon sizes set on the window
//   done
#pragma once

namespace ostrel {

class COstrelDlg;

void ScheduleTestReport(COstrelDlg& window);

}  // namespace ostrel
