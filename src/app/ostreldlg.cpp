#include "ostreldlg.hpp"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <cstdio>
#include <ctime>

#include "about_dlg.hpp"
#include "app_icon.hpp"
#include "dialog_units.hpp"
#include "file_url.hpp"
#include "plot_panel.hpp"
#include "resource.hpp"
#include "test_report.hpp"

namespace ostrel {
namespace {

// The results font: "楷体", a cell 20 pixels high, normal weight; the
// heading font: "隶书", 22 pixels, bold.
constexpr const char* kResultsFace = "楷体";
constexpr int kResultsCellHeight = 20;
constexpr const char* kHeadingFace = "隶书";
constexpr int kHeadingCellHeight = 22;

// The native device draws "\r\n" as one line break; GTK would draw the '\r'.
wxString DisplayText(const std::string& utf8) {
    wxString text = wxString::FromUTF8(utf8);
    text.Replace("\r\n", "\n");
    return text;
}

}  // namespace

Measurement& COstrelDlg::Records() {
    static Measurement measurement;
    return measurement;
}

COstrelDlg::COstrelDlg() = default;

bool COstrelDlg::Create() {
    if (!wxDialog::Create(nullptr, IDD_MAIN_WINDOW, wxString::FromUTF8(kMainCaption), wxDefaultPosition,
                          wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxDIALOG_NO_PARENT)) {
        return false;
    }
    SetFont(TemplateFont());
    SetClientSize(ConvertDialogToPixels(wxSize(kMainWindowWidthDu, kMainWindowHeightDu)));
    CreateControls();

    // Event routing, in the order of the original message table.
    Bind(wxEVT_INIT_DIALOG, &COstrelDlg::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &COstrelDlg::OnImport, this, IDC_IMPORT);
    Bind(wxEVT_BUTTON, &COstrelDlg::OnSaveAs, this, IDC_SAVE_AS);
    Bind(wxEVT_BUTTON, &COstrelDlg::OnExit, this, IDOK);
    // The platform has no system menu to extend: the About item lives in the
    // window's own menu (right click) and on F1.
    Bind(wxEVT_CONTEXT_MENU, &COstrelDlg::OnContextMenu, this);
    Bind(wxEVT_MENU, &COstrelDlg::OnMenuCommand, this, IDM_SHOW_ABOUT);
    wxAcceleratorEntry help(wxACCEL_NORMAL, WXK_F1, IDM_SHOW_ABOUT);
    SetAcceleratorTable(wxAcceleratorTable(1, &help));
    // Escape and the close box end the run like the exit button.
    SetEscapeId(IDOK);
    Centre();
    return true;
}

void COstrelDlg::CreateControls() {
    // Template order is creation order, and so the tab order.
    for (const ControlTemplate& control : kMainWindowControls) {
        const wxRect rect = TemplateRect(*this, control);
        const wxString text = wxString::FromUTF8(control.text);
        switch (control.kind) {
            case ControlKind::DefaultButton: {
                auto* button = new wxButton(this, control.id, text, rect.GetPosition(), rect.GetSize());
                button->SetDefault();
                break;
            }
            case ControlKind::Button:
                new wxButton(this, control.id, text, rect.GetPosition(), rect.GetSize());
                break;
            case ControlKind::BlackFrame:
                m_plotPanel = new CPlotPanel(this, control.id, rect.GetPosition(), rect.GetSize());
                break;
            case ControlKind::WebBrowser:
                m_explorer.Create(this, control.id, rect);
                break;
            case ControlKind::GroupBox:
                new wxStaticBox(this, control.id, text, rect.GetPosition(), rect.GetSize());
                break;
            case ControlKind::StaticText: {
                auto* label = new wxStaticText(this, control.id, text, rect.GetPosition(), rect.GetSize(),
                                               wxALIGN_LEFT | wxST_NO_AUTORESIZE);
                if (control.id == IDC_RESULTS) m_results = label;
                break;
            }
            case ControlKind::Icon:
                break;
        }
    }
}

void COstrelDlg::OnInitDialog(wxInitDialogEvent& event) {
    event.Skip();  // the base still moves data into the controls
    const wxIconBundle icons = AppIconBundle();
    if (!icons.IsEmpty()) SetIcons(icons);
    LoadMapPage();
    m_resultsFont = CellHeightFont(kResultsFace, kResultsCellHeight, wxFONTWEIGHT_NORMAL);
    ApplyFont(m_resultsFont, IDC_TITLE_LINE, IDC_RESULTS);
    ShowStartTime();
    BindPlotPanel();
    m_headingFont = CellHeightFont(kHeadingFace, kHeadingCellHeight, wxFONTWEIGHT_BOLD);
    ApplyFont(m_headingFont, IDC_RESULTS_GROUP, IDC_PLOT_GROUP);
    // The focus starts on the first tab stop, as the native dialog manager
    // gives it; GTK would otherwise leave the window without one.
    if (wxWindow* first = FindWindow(IDOK)) first->SetFocus();
    ScheduleTestReport(*this);
}

void COstrelDlg::ApplyFont(const wxFont& font, int firstId, int secondId) {
    for (const int id : {firstId, secondId}) {
        if (wxWindow* control = FindWindow(id)) {
            control->SetFont(font);
            control->Refresh();
        }
    }
}

void COstrelDlg::ShowStartTime() {
    const std::time_t now = std::time(nullptr);
    std::tm st{};
    localtime_r(&now, &st);
    char text[64];
    std::snprintf(text, sizeof text, "时间：%04d-%02d-%02d %02d:%02d:%02d", st.tm_year + 1900, st.tm_mon + 1,
                  st.tm_mday, st.tm_hour, st.tm_min, st.tm_sec);
    if (m_results) m_results->SetLabelText(wxString::FromUTF8(text));
}

void COstrelDlg::LoadMapPage() {
    m_explorer.ApplyWidth(640);
    m_explorer.ApplyHeight(480);
    m_explorer.GoToAddress(FileUrlOf(ExecutableFolder() + "res/BMap.html"));
}

int COstrelDlg::BindPlotPanel() {
    if (m_plotPanel) {
        const wxSize size = m_plotPanel->GetClientSize();
        m_plot.BindPlotPanel(size.x, size.y);
    }
    return 0;
}

int COstrelDlg::DrawTrackPlot(const Measurement& measurement) {
    m_plot.DrawTrackPlot(measurement.table);
    if (m_plotPanel) m_plotPanel->ShowFrameOf(&m_plot);
    if (m_results) m_results->SetLabelText(DisplayText(ResultsTextAsUtf8(measurement.results)));
    return 0;
}

void COstrelDlg::OnSysCommand(unsigned id) {
    if ((id & kSysCommandMask) == IDM_SHOW_ABOUT) {
        CAboutDlg about(this);
        about.ShowModal();
    }
}

void COstrelDlg::OnImport(wxCommandEvent&) {
    // The import road: open dialog, name check, map reset, read, hand the
    // points to the page, draw. Filled in with the import command.
}

void COstrelDlg::OnSaveAs(wxCommandEvent&) {
    // The window snapshot: save dialog, capture, write. Filled in with the
    // snapshot command.
}

void COstrelDlg::OnExit(wxCommandEvent&) {
    EndModal(IDOK);
}

void COstrelDlg::OnContextMenu(wxContextMenuEvent&) {
    wxMenu menu;
    menu.Append(IDM_SHOW_ABOUT, wxString::FromUTF8(kAboutItemText));
    PopupMenu(&menu);
}

void COstrelDlg::OnMenuCommand(wxCommandEvent& event) {
    OnSysCommand(static_cast<unsigned>(event.GetId()));
}

}  // namespace ostrel
