#include "ostreldlg.hpp"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/dnd.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <cstdio>
#include <ctime>
#include <memory>

#include "about_dlg.hpp"
#include "app_icon.hpp"
#include "base_map_page.hpp"
#include "base_maps.hpp"
#include "dialog_units.hpp"
#include "output_file.hpp"
#include "plot_panel.hpp"
#include "report_printing.hpp"
#include "resource.hpp"
#include "track_export.hpp"
#include "scheme_address.hpp"
#include "window_snapshot.hpp"

namespace ostrel {

wxDEFINE_EVENT(EVT_MAIN_WINDOW_SETTLED, wxCommandEvent);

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

// How long an import waits for the map page to finish loading before its
// first page call; the first import may come right after start-up.
constexpr int kPageLoadWaitMs = 5000;
// The pause before the window is captured, so that the save dialog is gone
// from the screen and the window has repainted what it covered.
constexpr int kSnapshotPauseMs = 1000;

constexpr const char* kOpenFilter = "All Files (*.*)|*.*";
// The device's companion lists "测量记录(*.bmp)|*.bmp|所有文件(*.*)|*.*||";
// the closing "||" ends the list there and has no counterpart here.
constexpr const char* kSaveFilter = "测量记录(*.bmp)|*.bmp|所有文件(*.*)|*.*";
constexpr const char* kSaveName = "测量记录";
constexpr const char* kExportFilter =
    "GeoJSON (*.geojson)|*.geojson|KML (*.kml)|*.kml|GPX (*.gpx)|*.gpx|CSV (*.csv)|*.csv";
constexpr const char* kExportExtensions[] = {"geojson", "kml", "gpx", "csv"};

// The window as the import road sees it: the plot panel and the results.
class WindowDisplays : public ImportDisplays {
public:
    explicit WindowDisplays(COstrelDlg& window) : m_window(window) {}
    void DrawTrackPlot(const Measurement& measurement) override { m_window.DrawTrackPlot(measurement); }

private:
    COstrelDlg& m_window;
};

// A file dropped onto the window is imported as if chosen in the dialog;
// an MBTiles file or a tile folder is added to the base maps and shown.
class MeasurementDropTarget : public wxFileDropTarget {
public:
    explicit MeasurementDropTarget(COstrelDlg& window) : m_window(window) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override {
        if (names.empty()) return false;
        // After the drop has been answered: the import may take a moment.
        const std::string path = names[0].utf8_string();
        if (BaseMaps::LooksLikeMap(path)) {
            m_window.CallAfter([this, path] { AddBaseMapToPage(m_window.Explorer(), path, kPageLoadWaitMs); });
        } else {
            m_window.CallAfter([this, path] { m_window.ImportFile(path); });
        }
        return true;
    }

private:
    COstrelDlg& m_window;
};

}  // namespace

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
    Bind(wxEVT_BUTTON, &COstrelDlg::OnExport, this, IDC_EXPORT);
    Bind(wxEVT_BUTTON, &COstrelDlg::OnExit, this, IDOK);
    // The platform has no system menu to extend: the About item lives in the
    // window's own menu (right click) and on F1.
    Bind(wxEVT_CONTEXT_MENU, &COstrelDlg::OnContextMenu, this);
    Bind(wxEVT_MENU, &COstrelDlg::OnMenuCommand, this, IDM_SHOW_ABOUT);
    // The field report of the current measurement, from the menu and Ctrl+P.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { PrintMeasurementReport(this, *m_measurement); }, IDM_PRINT_REPORT);
    wxAcceleratorEntry keys[] = {{wxACCEL_NORMAL, WXK_F1, IDM_SHOW_ABOUT}, {wxACCEL_CTRL, 'P', IDM_PRINT_REPORT}};
    SetAcceleratorTable(wxAcceleratorTable(2, keys));
    // Escape and the close box end the run like the exit button.
    SetEscapeId(IDOK);
    SetDropTarget(new MeasurementDropTarget(*this));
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
    const wxRect exportRect = TemplateRect(*this, kExportButton);
    new wxButton(this, kExportButton.id, wxString::FromUTF8(kExportButton.text), exportRect.GetPosition(),
                 exportRect.GetSize());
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
    if (m_startupFile.empty()) {
        NotifySettled();
    } else {
        // Settled once the import has left the window as it shows it.
        CallAfter([this] {
            ImportFile(m_startupFile);
            NotifySettled();
        });
    }
}

void COstrelDlg::NotifySettled() {
    wxCommandEvent settled(EVT_MAIN_WINDOW_SETTLED, GetId());
    settled.SetEventObject(this);
    ProcessWindowEvent(settled);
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
    // The page beside the program, through the program's own scheme, which
    // also answers its tiles.
    ConnectBaseMaps(m_explorer);
    m_explorer.GoToAddress(std::string(kMapPageAddress));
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
    wxFileDialog dialog(this, wxEmptyString, m_lastFolder, wxEmptyString, kOpenFilter,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK) ImportFile(dialog.GetPath().utf8_string());
    NotifySettled();
}

ImportResult COstrelDlg::ImportFile(const std::string& path) {
    m_lastFolder = wxFileName(wxString::FromUTF8(path)).GetPath();
    // The page calls wait in the toolkit's loop: no click may start a second
    // import in the middle of this one.
    wxWindowDisabler busy(this);
    WindowDisplays displays(*this);
    return RunImport(
        path,
        [this]() -> PageDocument* {
            m_explorer.WaitUntilLoaded(kPageLoadWaitMs);
            return m_explorer.DocumentDispatch();
        },
        displays, *m_measurement);
}

void COstrelDlg::OnSaveAs(wxCommandEvent&) {
    wxFileDialog dialog(this, wxEmptyString, wxEmptyString, wxString::FromUTF8(kSaveName),
                        wxString::FromUTF8(kSaveFilter), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return;
    const wxString path = WithDefaultExtension(dialog.GetPath(), dialog.GetFilterIndex());
    // A result nobody is told about: the save is silent, as it always was.
    SaveWindowPicture(path);
}

bool COstrelDlg::SaveWindowPicture(const wxString& path) {
    PauseWhilePainting(kSnapshotPauseMs);
    return SaveByExtension(CaptureWindow(*this), path);
}

void COstrelDlg::OnExport(wxCommandEvent&) {
    if (!m_measurement->IsLoaded()) {
        wxMessageBox(wxString::FromUTF8("请先导入一个测量文件。"), wxString::FromUTF8("导出"),
                     wxOK | wxICON_INFORMATION, this);
        return;
    }
    wxFileDialog dialog(this, wxString::FromUTF8("导出测量"), m_lastFolder,
                        wxFileName(wxString::FromUTF8(m_measurement->path)).GetName(), kExportFilter,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return;
    wxString path = dialog.GetPath();
    const int filter = dialog.GetFilterIndex();
    if (!ExportFormatOfPath(path.utf8_string()) && filter >= 0 && filter < 4) {
        path += wxString(".") + kExportExtensions[filter];
    }
    std::string error;
    if (!ExportMeasurement(path.utf8_string(), error)) {
        wxMessageBox(wxString::FromUTF8(error), wxString::FromUTF8("导出失败"), wxOK | wxICON_ERROR, this);
    }
}

bool COstrelDlg::ExportMeasurement(const std::string& path, std::string& error) {
    const std::optional<ExportFormat> format = ExportFormatOfPath(path);
    if (!format) {
        error = path + ": the extension names no export format (.geojson, .kml, .gpx, .csv)";
        return false;
    }
    if (!m_measurement->IsLoaded()) {
        error = "no measurement has been imported";
        return false;
    }
    return WriteExport(*m_measurement, *format, path, error);
}

void COstrelDlg::OnExit(wxCommandEvent&) {
    EndModal(IDOK);
}

void COstrelDlg::OnContextMenu(wxContextMenuEvent&) {
    wxMenu menu;
    menu.Append(IDM_SHOW_ABOUT, wxString::FromUTF8(kAboutItemText));
    menu.Append(IDM_PRINT_REPORT, wxString::FromUTF8(kReportItemText));
    PopupMenu(&menu);
}

void COstrelDlg::OnMenuCommand(wxCommandEvent& event) {
    OnSysCommand(static_cast<unsigned>(event.GetId()));
}

}  // namespace ostrel
