// Dialog templates give places in dialog units: a quarter of the average
// character width across, an eighth of the character height down, measured
// in the dialog's own font. These helpers apply that to the templates of
// resource.hpp.
#pragma once

#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

#include "resource.hpp"

namespace ostrel {

// The stand-in for the template font: the desktop's default GUI face at the
// template's point size.
wxFont TemplateFont();

// A control's rectangle in pixels, in the window's client coordinates,
// converted with the window's current font.
wxRect TemplateRect(wxWindow& window, const ControlTemplate& control);

// A font whose character cell (ascent plus descent) is cellHeight pixels, the
// way a positive height asks for it in the device maker's platform.
wxFont CellHeightFont(const char* face, int cellHeight, wxFontWeight weight);

}  // namespace ostrel
