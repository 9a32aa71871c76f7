#include "dialog_units.hpp"

#include <wx/dcmemory.h>
#include <wx/settings.h>

#include <cmath>

namespace ostrel {
namespace {

// Ascent plus descent of the font, in pixels.
int CellHeightOf(const wxFont& font) {
    wxMemoryDC dc;
    dc.SetFont(font);
    return dc.GetCharHeight();
}

}  // namespace

wxFont TemplateFont() {
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(kTemplateFontPoints);
    return font;
}

wxRect TemplateRect(wxWindow& window, const ControlTemplate& control) {
    const wxPoint position = window.ConvertDialogToPixels(wxPoint(control.x, control.y));
    const wxSize size = window.ConvertDialogToPixels(wxSize(control.width, control.height));
    return wxRect(position, size);
}

wxFont CellHeightFont(const char* face, int cellHeight, wxFontWeight weight) {
    // A pixel size sets the em, which is smaller than the cell in most
    // faces: measure the cell at an em of cellHeight and scale the em down.
    wxFontInfo info(wxSize(0, cellHeight));
    info.FaceName(wxString::FromUTF8(face)).Family(wxFONTFAMILY_SWISS).Weight(weight);
    wxFont font(info);
    const int measured = CellHeightOf(font);
    if (measured > cellHeight) {
        const int em = static_cast<int>(std::lround(static_cast<double>(cellHeight) * cellHeight / measured));
        font.SetPixelSize(wxSize(0, em > 0 ? em : 1));
        // Rounding the em can leave the cell one pixel over; take one off.
        if (CellHeightOf(font) > cellHeight && em > 1) font.SetPixelSize(wxSize(0, em - 1));
    }
    return font;
}

}  // namespace ostrel
