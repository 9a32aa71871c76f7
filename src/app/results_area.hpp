// The results area (control 1005): the time of the measurement and the
// device's result lines, in the results font, in the template's place and
// size. A read-only text that scrolls where the lines outrun the area (a
// device file's seven lines do), drawn as the template's static text is: no
// frame, the window's ground, no caret. The mouse can select and copy its
// text; it is no stop of the Tab key, as the static text was none.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxTextCtrl;
class wxWindow;

namespace ostrel {

wxTextCtrl* MakeResultsArea(wxWindow* parent, int id, const wxString& text, const wxRect& rect);

// Shows `text` from its first line.
void ShowResults(wxTextCtrl& area, const wxString& text);

// The area's height and the height of its text, in pixels, and how far it is
// scrolled: the text can be read whole where it is no taller than the area,
// or by scrolling where it is.
struct ResultsExtent {
    int visible = 0;
    int content = 0;
    int scrolled = 0;
};
ResultsExtent ResultsExtentOf(wxTextCtrl& area);

}  // namespace ostrel
