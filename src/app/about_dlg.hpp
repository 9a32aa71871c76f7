// CAboutDlg: the About box (template 100), opened from the window's menu:
// the icon, the product and its version.
#pragma once

#include <wx/dialog.h>

namespace ostrel {

class CAboutDlg : public wxDialog {
public:
    explicit CAboutDlg(wxWindow* parent);
};

}  // namespace ostrel
