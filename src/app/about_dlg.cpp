#include "about_dlg.hpp"

#include <algorithm>

#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "app_icon.hpp"
#include "dialog_units.hpp"
#include "program_version.hpp"
#include "resource.hpp"

namespace ostrel {

CAboutDlg::CAboutDlg(wxWindow* parent)
    : wxDialog(parent, IDD_ABOUT_WINDOW, wxString::FromUTF8(kAboutCaption), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
    SetFont(TemplateFont());
    for (const ControlTemplate& control : kAboutWindowControls) {
        const wxRect rect = TemplateRect(*this, control);
        wxString text = wxString::FromUTF8(control.text);
        text.Replace("{version}", ProgramVersion());
        switch (control.kind) {
            case ControlKind::Icon: {
                // Rendered at the square that fits the template's rectangle.
                const wxBitmap icon = AppIconBitmap(std::min(rect.width, rect.height));
                new wxStaticBitmap(this, control.id, icon, rect.GetPosition(), rect.GetSize());
                break;
            }
            case ControlKind::DefaultButton: {
                auto* button = new wxButton(this, control.id, text, rect.GetPosition(), rect.GetSize());
                button->SetDefault();
                button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(IDOK); });
                break;
            }
            default:
                new wxStaticText(this, control.id, text, rect.GetPosition(), rect.GetSize(),
                                 wxALIGN_LEFT | wxST_NO_AUTORESIZE);
                break;
        }
    }
    SetClientSize(ConvertDialogToPixels(wxSize(kAboutWindowWidthDu, kAboutWindowHeightDu)));
    SetEscapeId(IDOK);
    CentreOnParent();
}

}  // namespace ostrel
