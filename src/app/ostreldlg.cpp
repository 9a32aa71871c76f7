#include "ostreldlg.hpp"

#include <gtk/gtk.h>
#include <wx/accel.h>
#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/display.h>
#include <wx/dnd.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <memory>

#include "about_dlg.hpp"
#include "app_icon.hpp"
#include "archive_map.hpp"
#include "archive_window.hpp"
#include "base_map_page.hpp"
#include "base_maps.hpp"
#include "dialog_units.hpp"
#include "field_edit_message.hpp"
#include "field_lines.hpp"
#include "output_file.hpp"
#include "plot_panel.hpp"
#include "program_version.hpp"
#include "report_printing.hpp"
#include "resource.hpp"
#include "results_area.hpp"
#include "track_export.hpp"
#include "scheme_address.hpp"
#include "trace.hpp"
#include "window_notices.hpp"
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

// The open dialog's titles and filters. The device's files hold ".nmea"
// anywhere in their names; logs are told by their content, whatever their
// names, so the first filter holds the names such logs usually have and
// "All Files" the rest. (GTK matches these patterns without regard to case.)
constexpr const char* kOpenTitle = "打开";
constexpr const char* kOpenFilter =
    "测量文件和 GNSS 记录 (*.nmea, *.gpx, *.kml, *.geojson, *.json, *.txt, *.log)"
    "|*.nmea*;*.gpx;*.kml;*.geojson;*.json;*.txt;*.log|"
    "All Files (*.*)|*.*";
constexpr const char* kSaveTitle = "另存为";
// wx's filter lists have no closing "||": the list simply ends.
constexpr const char* kSaveFilter = "测量记录(*.bmp)|*.bmp|所有文件(*.*)|*.*";
constexpr const char* kSaveName = "测量记录";
constexpr const char* kExportFilter =
    "GeoJSON (*.geojson)|*.geojson|KML (*.kml)|*.kml|GPX (*.gpx)|*.gpx|CSV (*.csv)|*.csv|"
    "DXF 图形，国家坐标 (*.dxf)|*.dxf|Shapefile，国家坐标 (*.shp)|*.shp|CASS 坐标文件 (*.dat)|*.dat|"
    "界址点坐标交换文件 (*.txt)|*.txt";
constexpr const char* kExportExtensions[] = {"geojson", "kml", "gpx", "csv", "dxf", "shp", "dat", "txt"};

// The size LoadMapPage gives the map, within its template rectangle.
constexpr int kMapPageWidth = 640;
constexpr int kMapPageHeight = 480;

const ControlTemplate& MainWindowControl(int id) {
    for (const ControlTemplate& control : kMainWindowControls) {
        if (control.id == id) return control;
    }
    return kMainWindowControls[0];
}

// The map's view and the notice line under it: the notice takes the rows
// between the view and the bottom row (caption line and buttons), two lines
// of text at least; where the template leaves less room below the map's
// page size, the view is the shorter.
struct MapPlaces {
    wxRect view;
    wxRect notice;
};

MapPlaces PlaceMapAndNotice(wxWindow& window) {
    const wxRect map = TemplateRect(window, MainWindowControl(IDC_EXPLORER));
    const int bottomRow = TemplateRect(window, MainWindowControl(IDC_TITLE_LINE)).y;
    const int noticeHeight = 2 * window.GetCharHeight() + 2;
    MapPlaces places;
    places.view = map;
    places.view.height = std::min({map.height, kMapPageHeight, bottomRow - map.y - noticeHeight - 2});
    const int noticeTop = places.view.GetBottom() + 2;
    places.notice = wxRect(map.x + 4, noticeTop, map.width - 8, bottomRow - 1 - noticeTop);
    return places;
}

// The window as the import road sees it: the plot panel and the results.
class WindowDisplays : public ImportDisplays {
public:
    explicit WindowDisplays(COstrelDlg& window) : m_window(window) {}
    void DrawTrackPlot(const Measurement& measurement) override { m_window.DrawTrackPlot(measurement); }
    void ShowField(const LoadedMeasurement& measurement, const FittedField& field) override {
        m_window.ShowField(measurement, field);
    }

private:
    COstrelDlg& m_window;
};

// Files dropped anywhere on the window, the map included, are opened as if
// chosen in the dialog (COstrelDlg::OpenDroppedFiles).
class MeasurementDropTarget : public wxFileDropTarget {
public:
    explicit MeasurementDropTarget(COstrelDlg& window) : m_window(window) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override {
        if (names.empty()) return false;
        std::vector<std::string> paths;
        for (const wxString& name : names) paths.push_back(name.utf8_string());
        // After the drop has been answered: the import may take a moment.
        m_window.CallAfter([this, paths] { m_window.OpenDroppedFiles(paths); });
        return true;
    }

private:
    COstrelDlg& m_window;
};

}  // namespace

COstrelDlg::COstrelDlg() : m_editing(*this, std::string("Ostrel ") + ProgramVersion()) {}

COstrelDlg::~COstrelDlg() {
    // The archive's reading ends with the program; its window goes with the toolkit's.
    if (m_archive) {
        m_archive->StopReading();
        m_archive->Destroy();
    }
}

bool COstrelDlg::Create() {
    if (!wxDialog::Create(nullptr, IDD_MAIN_WINDOW, wxString::FromUTF8(kMainCaption), wxDefaultPosition,
                          wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxDIALOG_NO_PARENT)) {
        return false;
    }
    SetFont(TemplateFont());
    SetClientSize(ConvertDialogToPixels(wxSize(kMainWindowWidthDu, kMainWindowHeightDu)));
    CreateControls();
    SetUpKeyboard();

    // Event routing: the window's start and its buttons, then its menu and keys.
    Bind(wxEVT_INIT_DIALOG, &COstrelDlg::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &COstrelDlg::OnImport, this, IDC_IMPORT);
    Bind(wxEVT_BUTTON, &COstrelDlg::OnSaveAs, this, IDC_SAVE_AS);
    Bind(wxEVT_BUTTON, &COstrelDlg::OnExport, this, IDC_EXPORT);
    Bind(wxEVT_BUTTON, &COstrelDlg::OnExit, this, IDOK);
    // The platform has no system menu to extend: the About item lives in the
    // window's own menu (right click) and on F1.
    Bind(wxEVT_CONTEXT_MENU, &COstrelDlg::OnContextMenu, this);
    // The map's web view asks for its context menu through the engine: the
    // same menu, as if asked of the window.
    // After the page's own word on the right click (the corner under it,
    // the view), which comes first and is taken after the engine's request.
    m_explorer->SetContextMenuHandler([this] {
        const wxPoint where = wxGetMousePosition();
        CallAfter([this, where] {
            wxContextMenuEvent request(wxEVT_CONTEXT_MENU, IDC_EXPLORER, where);
            request.SetEventObject(this);
            ProcessWindowEvent(request);
        });
    });
    Bind(wxEVT_MENU, &COstrelDlg::OnMenuCommand, this, IDM_SHOW_ABOUT);
    // The field report of the current measurement, from the menu and Ctrl+P.
    // What keeps it from being printed is said in the notice line.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { PrintReport(); }, IDM_PRINT_REPORT);
    // The edit of the field shown: the menu's items, and undo and redo from
    // anywhere in the window (the map's page takes its own keys first).
    Bind(wxEVT_MENU, &COstrelDlg::OnEditCommand, this, IDM_REMOVE_CORNER, IDM_TAKE_BACK_VIEW);
    // A log of several tracks: one after the other, from the menu and Page Up/Down.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { StepTrack(-1); }, IDM_PREVIOUS_TRACK);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { StepTrack(1); }, IDM_NEXT_TRACK);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { MakeFieldOfWaypoints(); }, IDM_WAYPOINTS_FIELD);
    Bind(wxEVT_MENU, &COstrelDlg::OnOpenArchive, this, IDM_OPEN_ARCHIVE);
    wxAcceleratorEntry keys[] = {{wxACCEL_NORMAL, WXK_F1, IDM_SHOW_ABOUT},
                                 {wxACCEL_NORMAL, WXK_PAGEUP, IDM_PREVIOUS_TRACK},
                                 {wxACCEL_NORMAL, WXK_PAGEDOWN, IDM_NEXT_TRACK},
                                 {wxACCEL_CTRL, 'P', IDM_PRINT_REPORT},
                                 {wxACCEL_CTRL, 'Z', IDM_UNDO_EDIT},
                                 {wxACCEL_CTRL | wxACCEL_SHIFT, 'Z', IDM_REDO_EDIT},
                                 {wxACCEL_CTRL, 'Y', IDM_REDO_EDIT}};
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));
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
                // The view never grows into the notice line (explorer.hpp).
                m_explorer->Create(this, control.id, PlaceMapAndNotice(*this).view);
                break;
            case ControlKind::GroupBox:
                new wxStaticBox(this, control.id, text, rect.GetPosition(), rect.GetSize());
                break;
            case ControlKind::StaticText:
                if (control.id == IDC_RESULTS) {
                    m_results = MakeResultsArea(this, control.id, text, rect);
                } else {
                    new wxStaticText(this, control.id, text, rect.GetPosition(), rect.GetSize(),
                                     wxALIGN_LEFT | wxST_NO_AUTORESIZE);
                }
                break;
            case ControlKind::Icon:
                break;
        }
    }
    const wxRect exportRect = TemplateRect(*this, kExportButton);
    new wxButton(this, kExportButton.id, wxString::FromUTF8(kExportButton.text), exportRect.GetPosition(),
                 exportRect.GetSize());
    m_notice.Create(this, IDC_NOTICE, PlaceMapAndNotice(*this).notice);
}

void COstrelDlg::SetUpKeyboard() {
    // 导出... stands left of 导入... on the screen, and so in the tab order.
    wxWindow* exportButton = FindWindow(IDC_EXPORT);
    wxWindow* importButton = FindWindow(IDC_IMPORT);
    if (exportButton && importButton) exportButton->MoveBeforeInTabOrder(importButton);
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
    // The focus starts on 导入..., the command a user starts with: Enter
    // imports. 退出 stays the default button, for Enter where no button has
    // the focus.
    if (wxWindow* first = FindWindow(IDC_IMPORT)) first->SetFocus();
    if (!m_startupArchive.empty()) CallAfter([this] { OpenArchive(m_startupArchive); });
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
    if (m_results) ShowResults(*m_results, wxString::FromUTF8(text));
}

void COstrelDlg::LoadMapPage() {
    m_explorer->ApplyWidth(kMapPageWidth);
    m_explorer->ApplyHeight(kMapPageHeight);
    // The page beside the program, through the program's own scheme, which
    // also answers its tiles.
    // The page's word on what the user did to the field is taken once the
    // engine's signal is over: showing it calls the page again.
    ConnectBaseMaps(*m_explorer, [this](const std::string& message) {
        if (IsArchiveMessage(message)) {
            // Taken once the engine's signal is over: the import calls the page.
            CallAfter([this, message] {
                if (m_archive) m_archive->TakePageMessage(message);
            });
            return;
        }
        if (!IsEditMessage(message)) {
            OSTREL_TRACE("page message ignored: not one the program knows\n");
            return;
        }
        // The trace times each from its arrival to its figures shown
        // (bench/edit-round-trip reads it).
        const auto arrived = std::chrono::steady_clock::now();
        CallAfter([this, message, arrived] {
            m_editing.TakePageMessage(message);
            const std::chrono::duration<double, std::milli> taken = std::chrono::steady_clock::now() - arrived;
            OSTREL_TRACE("field edit: %.24s taken in %.3f ms\n", message.c_str() + std::strlen(kFieldEditMessagePrefix),
                         taken.count());
        });
    });
    m_explorer->GoToAddress(std::string(kMapPageAddress));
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
    if (m_results) ShowResults(*m_results, DisplayText(ResultsTextAsUtf8(measurement.results)));
    return 0;
}

void COstrelDlg::ShowField(const LoadedMeasurement& measurement, const FittedField& field) {
    if (m_results) {
        ShowResults(*m_results,
                    DisplayText(ResultsTextAsUtf8(measurement.records.results) + FieldResultsLines(field)));
    }
}

MeasurementField COstrelDlg::ShownField() const {
    // The edit in the window may not be on disk (a folder that cannot be
    // written): the window's own, while a file is open.
    return m_editing.IsOpen() ? m_editing.ShownField() : FieldOfMeasurement(*m_measurement);
}

void COstrelDlg::ShowFieldFigures(const FittedField& field) { ShowField(*m_measurement, field); }

void COstrelDlg::DrawField(const PageCall& call) {
    MapPageDocument* page = m_explorer->Document();
    if (page && page->Invoke(call.name, call.arguments) != kPageOk) {
        OSTREL_TRACE("field edit: the page did not take the field\n");
    }
}

void COstrelDlg::ShowEditNotice(const std::string& text) {
    if (text.empty()) {
        m_notice.ClearAbout(NoticeTopic::Edit);
    } else {
        m_notice.Show(NoticeTopic::Edit, text);
    }
}

void COstrelDlg::OnEditCommand(wxCommandEvent& event) {
    switch (event.GetId()) {
        case IDM_REMOVE_CORNER: m_editing.RemoveMenuCorner(); break;
        case IDM_RESET_FIELD: m_editing.Reset(); break;
        case IDM_UNDO_EDIT: m_editing.Undo(); break;
        case IDM_REDO_EDIT: m_editing.Redo(); break;
        case IDM_LEAVE_OUT_VIEW: m_editing.LeaveOutMenuView(); break;
        case IDM_TAKE_BACK_VIEW: m_editing.TakeBackMenuView(); break;
        default: break;
    }
}

void COstrelDlg::OnSysCommand(unsigned id) {
    if ((id & kSysCommandMask) == IDM_SHOW_ABOUT) {
        CAboutDlg about(this);
        about.ShowModal();
    }
}

void COstrelDlg::OnImport(wxCommandEvent&) {
    const std::string path = ChooseFileToImport();
    if (!path.empty()) ImportFile(path);
    NotifySettled();
}

std::string COstrelDlg::ChooseFileToImport() {
    std::string path;
    {
        wxFileDialog dialog(this, wxString::FromUTF8(kOpenTitle), m_lastFolder, wxEmptyString,
                            wxString::FromUTF8(kOpenFilter), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK) return "";
        path = dialog.GetPath().utf8_string();
    }
    // The dialog is gone from the screen, and the window has drawn what it
    // covered, before the import takes the toolkit's loop: a click meant for
    // the window cannot land on the dialog meanwhile.
    RepaintAfterDialog(*this);
    return path;
}

ImportResult COstrelDlg::ImportFile(const std::string& path, const ImportChoice& choice) {
    m_lastFolder = wxFileName(wxString::FromUTF8(path)).GetPath();
    // The page calls wait in the toolkit's loop: no click may start a second
    // import in the middle of this one.
    wxWindowDisabler busy(this);
    WindowDisplays displays(*this);
    if (m_archive) m_archive->MapWasReset();
    m_editing.Close();
    const ImportResult result = RunImport(
        path,
        [this]() -> PageDocument* {
            m_explorer->WaitUntilLoaded(kPageLoadWaitMs);
            return m_explorer->DocumentDispatch();
        },
        displays, *m_measurement, choice);
    std::string editNotice;
    if (result.outcome == ImportOutcome::Read) {
        editNotice = m_editing.Open(*m_measurement, result);
    } else if (result.outcome == ImportOutcome::Refused) {
        m_editing.Reopen();
    }
    ShowImportNotice(path, result);
    if (!editNotice.empty()) {
        m_notice.Show(NoticeTopic::Edit, m_notice.Text().empty() ? editNotice : m_notice.Text() + editNotice);
    }
    return result;
}

void COstrelDlg::StepTrack(int step) {
    const LoadedMeasurement& shown = *m_measurement;
    if (!shown.IsLoaded() || shown.trackCount <= 1) {
        m_notice.Show(NoticeTopic::Import, NoOtherTrackNotice(shown, step));
        return;
    }
    const int track = shown.track + step;
    if (track < 1 || track > shown.trackCount) {
        m_notice.Show(NoticeTopic::Import, NoOtherTrackNotice(shown, step));
        return;
    }
    const std::string path = shown.path;  // the import replaces the value
    ImportFile(path, ImportChoice{track, false});
    NotifySettled();
}

void COstrelDlg::MakeFieldOfWaypoints() {
    if (!m_measurement->HoldsOnlyWaypoints()) return;
    const std::string path = m_measurement->path;
    ImportFile(path, ImportChoice{1, true});
    NotifySettled();
}

void COstrelDlg::ShowImportNotice(const std::string& path, const ImportResult& result) {
    if (result.outcome == ImportOutcome::Read) m_shownName = m_measurement->ShownName();
    const std::string notice = ImportNotice(path, result, *m_measurement, m_shownName);
    if (notice.empty()) {
        m_notice.Clear();
    } else {
        m_notice.Show(NoticeTopic::Import, notice);
    }
}

void COstrelDlg::OpenDroppedFiles(const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    const std::string& first = paths.front();
    std::string firstNotice;
    if (BaseMaps::LooksLikeMap(first)) {
        // A map file's refusal is the map's own notice (base_map_page.hpp).
        AddBaseMapToPage(*m_explorer, first, kPageLoadWaitMs);
    } else {
        ImportFile(first);
        firstNotice = m_notice.Text();
    }
    if (paths.size() > 1) {
        m_notice.Show(NoticeTopic::Import, DropNotice(first, firstNotice, static_cast<int>(paths.size()) - 1));
    }
    NotifySettled();
}

void COstrelDlg::OnSaveAs(wxCommandEvent&) {
    wxFileDialog dialog(this, wxString::FromUTF8(kSaveTitle), wxEmptyString, wxString::FromUTF8(kSaveName),
                        wxString::FromUTF8(kSaveFilter), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return;
    const wxString path = WithDefaultExtension(dialog.GetPath(), dialog.GetFilterIndex());
    SaveWindowPicture(path);
}

void COstrelDlg::PrintReport() {
    const ReportPrinting printing = PrintMeasurementReport(this, *m_measurement, ShownField());
    const std::string notice = ReportNotice(printing, *m_measurement);
    if (!notice.empty()) {
        m_notice.Show(NoticeTopic::Report, notice);
    } else if (printing.result == ReportPrinting::Result::Printed) {
        m_notice.ClearAbout(NoticeTopic::Report);
    }
}

PictureSave COstrelDlg::SaveWindowPicture(const wxString& path) {
    PauseWhilePainting(kSnapshotPauseMs);
    const PictureSave save = SaveByExtension(CaptureWindow(*this), path);
    if (save.Saved()) {
        m_notice.ClearAbout(NoticeTopic::Picture);
    } else {
        m_notice.Show(NoticeTopic::Picture, PictureNotice(path.utf8_string(), save));
    }
    return save;
}

void COstrelDlg::OnExport(wxCommandEvent&) {
    if (!m_measurement->IsLoaded()) {
        m_notice.Show(NoticeTopic::Export, ExportNotice("", ExportFailure::NothingToExport, 0, *m_measurement));
        return;
    }
    // The filter's names are UTF-8: taken as the C locale's, they would be
    // lost, and the dialog's filter with them.
    wxFileDialog dialog(this, wxString::FromUTF8("导出测量"), m_lastFolder,
                        wxFileName(wxString::FromUTF8(m_measurement->path)).GetName(),
                        wxString::FromUTF8(kExportFilter), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return;
    wxString path = dialog.GetPath();
    const int filter = dialog.GetFilterIndex();
    if (!ExportFormatOfPath(path.utf8_string()) && filter >= 0 &&
        filter < static_cast<int>(std::size(kExportExtensions))) {
        path += wxString(".") + kExportExtensions[filter];
    }
    // The notice line has said what went wrong.
    (void)ExportMeasurement(path.utf8_string());
}

Outcome COstrelDlg::ExportMeasurement(const std::string& path) {
    const auto fail = [&](ExportFailure failure, int errorNumber) {
        Failure notice{{}, errorNumber, ExportNotice(path, failure, errorNumber, *m_measurement)};
        m_notice.Show(NoticeTopic::Export, notice.reason);
        return Outcome(std::move(notice));
    };
    const std::optional<ExportFormat> format = ExportFormatOfPath(path);
    if (!format) return fail(ExportFailure::NoExportFormat, 0);
    if (!m_measurement->IsLoaded()) return fail(ExportFailure::NothingToExport, 0);
    const MeasurementField field = ShownField();
    if ((*format == ExportFormat::Cass || *format == ExportFormat::Jzd) && !field.field.IsFitted()) {
        Failure notice{{}, 0, NoFieldExportNotice(path, field.field)};
        m_notice.Show(NoticeTopic::Export, notice.reason);
        return Outcome(std::move(notice));
    }
    if (const Outcome written = WriteExport(*m_measurement, field, *format, path); !written) {
        return fail(ExportFailure::CannotWrite, written.ErrorNumber());
    }
    m_notice.ClearAbout(NoticeTopic::Export);
    return {};
}

void COstrelDlg::OnExit(wxCommandEvent&) {
    EndModal(IDOK);
}

void COstrelDlg::OnContextMenu(wxContextMenuEvent&) {
    wxMenu menu;
    menu.Append(IDM_SHOW_ABOUT, wxString::FromUTF8(kAboutItemText));
    menu.Append(IDM_PRINT_REPORT, wxString::FromUTF8(kReportItemText));
    menu.Append(IDM_OPEN_ARCHIVE, wxString::FromUTF8(kArchiveItemText));
    // The field's items, greyed where they cannot apply: a corner only when
    // the click was on one (or one is selected), the view only once the map
    // has said which it shows.
    menu.AppendSeparator();
    const struct {
        int id;
        const char* text;
        bool enabled;
    } editItems[] = {
        {IDM_UNDO_EDIT, kUndoEditItemText, m_editing.CanUndo()},
        {IDM_REDO_EDIT, kRedoEditItemText, m_editing.CanRedo()},
        {IDM_REMOVE_CORNER, kRemoveCornerItemText, m_editing.CanRemoveMenuCorner()},
        {IDM_LEAVE_OUT_VIEW, kLeaveOutViewItemText, m_editing.HasMenuView()},
        {IDM_TAKE_BACK_VIEW, kTakeBackViewItemText, m_editing.HasMenuView()},
        {IDM_RESET_FIELD, kResetFieldItemText, m_editing.CanReset()},
    };
    for (const auto& item : editItems) {
        menu.Append(item.id, wxString::FromUTF8(item.text));
        menu.Enable(item.id, item.enabled);
    }
    // The log's tracks, and its waypoints where it holds nothing else.
    const LoadedMeasurement& shown = *m_measurement;
    const bool loaded = shown.IsLoaded();
    menu.AppendSeparator();
    menu.Append(IDM_PREVIOUS_TRACK, wxString::FromUTF8(kPreviousTrackItemText));
    menu.Enable(IDM_PREVIOUS_TRACK, loaded && shown.track > 1);
    menu.Append(IDM_NEXT_TRACK, wxString::FromUTF8(kNextTrackItemText));
    menu.Enable(IDM_NEXT_TRACK, loaded && shown.track < shown.trackCount);
    if (loaded && shown.HoldsOnlyWaypoints()) {
        menu.Append(IDM_WAYPOINTS_FIELD, wxString::FromUTF8(kWaypointsFieldItemText));
    }
    PopupMenu(&menu);
}

void COstrelDlg::OnMenuCommand(wxCommandEvent& event) {
    OnSysCommand(static_cast<unsigned>(event.GetId()));
}

void COstrelDlg::OnOpenArchive(wxCommandEvent&) {
    wxDirDialog dialog(this, wxString::FromUTF8("选择档案文件夹"), m_lastFolder, wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return;
    OpenArchive(dialog.GetPath().utf8_string());
}

void COstrelDlg::OpenArchive(const std::string& given) {
    // As the title and the list name it: from the root, whatever folder the
    // program was started in.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(given, error);
    const std::string folder = error ? given : absolute.lexically_normal().string();
    if (m_archive) {
        m_archive->StopReading();
        m_archive->Destroy();
        m_archive = nullptr;
    }
    const Result<std::string> cache = ArchiveCachePath();
    ArchiveWindow::MainWindow main;
    main.open = [this](const std::string& path, int track) { OpenFromArchive(path, track); };
    main.showOnMap = [this](const PageCall& call) {
        MapPageDocument* page = m_explorer->Document();
        return page && page->Invoke(call.name, call.arguments) == kPageOk;
    };
    main.closed = [this] { m_archive = nullptr; };
    m_archive = new ArchiveWindow(nullptr, folder, cache ? *cache : std::string(), std::move(main));
    // The window runs modal for the toolkit's loop alone (the application
    // class starts it so), yet GTK and the window manager would hold every
    // other window of the program to it: the archive is used beside it.
    gtk_window_set_modal(GTK_WINDOW(GetHandle()), FALSE);
    // Beside the main window where the screen has room, else over it: the
    // list and the map are used together.
    const wxRect screen = wxDisplay(static_cast<unsigned>(std::max(0, wxDisplay::GetFromWindow(this)))).GetClientArea();
    const wxRect here = GetScreenRect();
    constexpr int kNarrowestBeside = 640;
    const int right = screen.GetRight() - here.GetRight();
    const int left = here.GetLeft() - screen.GetLeft();
    const wxSize size = m_archive->GetSize();
    if (std::max(left, right) >= kNarrowestBeside) {
        const int width = std::min(size.GetWidth(), std::max(left, right));
        m_archive->SetSize(right >= left ? here.GetRight() + 1 : here.GetLeft() - width, here.GetTop(), width,
                           size.GetHeight());
    } else {
        m_archive->Move(screen.GetLeft(), screen.GetTop());
    }
    m_archive->Show();
    // The window just asked for, in front, once the window manager has it.
    ArchiveWindow* archive = m_archive;
    archive->CallAfter([archive] { archive->Raise(); });
    if (!cache) m_archive->ShowNotice("档案缓存无法使用，每次都要重新读取全部文件：" + cache.Line());
}

void COstrelDlg::OpenFromArchive(const std::string& path, int track) {
    ImportFile(path, ImportChoice{std::max(1, track), false});
    NotifySettled();
}

}  // namespace ostrel
