// COstrelDlg: the main window (template 102). It holds the three displays
// (the map, the plot panel, the results area), the Import and Save As
// buttons, the exit button and the caption line, and routes their events.
// What a command could not do is said in the notice line under the map, never
// in a box that stops the work.
#pragma once

#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/font.h>

#include <memory>
#include <string>
#include <vector>

#include "explorer.hpp"
#include "field_editing.hpp"
#include "import_road.hpp"
#include "loaded_measurement.hpp"
#include "notice_line.hpp"
#include "outcome.hpp"
#include "track_plot.hpp"
#include "window_snapshot.hpp"

class wxTextCtrl;

namespace ostrel {

class ArchiveWindow;
class CPlotPanel;

// Sent by the main window, through its own event handlers, whenever it has
// settled after something the user asked for: once it is shown (with a file
// named on the command line imported), and after every Import command,
// cancelled and refused ones included. Whoever watches the window (the test
// report) waits for it; the window does not know who.
wxDECLARE_EVENT(EVT_MAIN_WINDOW_SETTLED, wxCommandEvent);

class COstrelDlg : public wxDialog, private FieldEditing::Displays {
public:
    COstrelDlg();
    ~COstrelDlg() override;

    // Makes the window and its controls from the template. False when the
    // window cannot be made.
    bool Create();

    // Sizes the map's web view and starts loading res/BMap.html from the
    // executable's folder.
    void LoadMapPage();

    // Binds the track plot to the plot panel's client area. Returns 0.
    int BindPlotPanel();

    // Draws the measurement's track in the plot panel and shows its results
    // text in the results area (an import's last step). Returns 0.
    int DrawTrackPlot(const Measurement& measurement);

    // Shows Ostrel's lines about the measurement's field after its results
    // text, which stays as the file has it.
    void ShowField(const LoadedMeasurement& measurement, const FittedField& field);

    // Walks the import road for one chosen path, with the window disabled
    // while it runs, so nothing the page calls let through can start another.
    // The notice line then says what became of the file, or is cleared.
    ImportResult ImportFile(const std::string& path, const ImportChoice& choice = {});
    // The log's previous or next track (`step` -1 or 1), where there is one;
    // the notice says so where there is none.
    void StepTrack(int step);
    // The waypoints of a log that holds nothing else, made a field's corners.
    void MakeFieldOfWaypoints();

    // Files dropped on the window, the map included: the first is imported
    // (or, an MBTiles file or a tile folder, added to the base maps and
    // shown); the notice says that the others were not opened.
    void OpenDroppedFiles(const std::vector<std::string>& paths);

    // A file named on the command line (a file manager's "Open with"),
    // imported once the window is up, as if chosen in the open dialog.
    void SetStartupFile(const std::string& path) { m_startupFile = path; }

    // The archive window for `folder` (archive_window.hpp), in place of one
    // open before; its notice line says when its cache cannot be had.
    void OpenArchive(const std::string& folder);

    // A folder named on the command line (--archive), opened once the
    // window is up.
    void SetStartupArchive(const std::string& folder) { m_startupArchive = folder; }

    // A measurement chosen in the archive, imported as the Import command
    // does; the window says it has settled after. Only a file's first track
    // is shown for now: `track` beyond 1 is not looked at.
    void OpenFromArchive(const std::string& path, int track);

    // The archive window, while one is open; null otherwise.
    ArchiveWindow* Archive() const { return m_archive; }

    // Waits the pause that lets the window repaint after the save dialog,
    // captures the window, frame and caption included, and writes it in the
    // format of the path's extension; the notice line says why when nothing
    // was written.
    PictureSave SaveWindowPicture(const wxString& path);

    // Writes the current measurement in the format of the path's extension
    // (.geojson, .kml, .gpx, .csv), with the files that go beside it
    // (WriteExport: a field's outline in "<name>.outline.geojson", a CSV's
    // .csvt and .prj). A failure when there is nothing to export or a file
    // could not be written: its reason is the notice that says why, in
    // Chinese, and its errno the write's.
    Outcome ExportMeasurement(const std::string& path);

    // "报告..." and Ctrl+P: the print dialog for the current measurement's
    // field report (report_printing.hpp); with nothing to report, or a print
    // that failed, the notice line says so.
    void PrintReport();

    // Opens the About box for IDM_SHOW_ABOUT; every other command is left to
    // the platform. Reached from the window's menu (right click, F1) here,
    // and from the system menu where the platform has one to extend.
    void OnSysCommand(unsigned id);

    // The measurement the last import loaded (or failed to load); only the
    // import writes it, and a refused name leaves it as it was.
    const LoadedMeasurement& CurrentMeasurement() const { return *m_measurement; }

    // The edit of the field shown (field_editing.hpp).
    const FieldEditing& Editing() const { return m_editing; }

    CExplorer1& Explorer() { return *m_explorer; }
    const TrackPlot& Plot() const { return m_plot; }
    const NoticeLine& Notice() const { return m_notice; }

private:
    void OnInitDialog(wxInitDialogEvent& event);
    void OnImport(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnExport(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnMenuCommand(wxCommandEvent& event);
    void OnOpenArchive(wxCommandEvent& event);

    void CreateControls();
    void SetUpKeyboard();
    std::string ChooseFileToImport();
    void ShowImportNotice(const std::string& path, const ImportResult& result);
    void ShowStartTime();
    void ApplyFont(const wxFont& font, int firstId, int secondId);
    void NotifySettled();
    void OnEditCommand(wxCommandEvent& event);
    // The field as the window shows it, its edit as it stands, for the
    // report and the exports.
    MeasurementField ShownField() const;

    // FieldEditing::Displays
    void ShowFieldFigures(const FittedField& field) override;
    void DrawField(const PageCall& call) override;
    void ShowEditNotice(const std::string& text) override;

    std::unique_ptr<CExplorer1> m_explorer = MakeExplorer();
    TrackPlot m_plot;
    CPlotPanel* m_plotPanel = nullptr;
    wxTextCtrl* m_results = nullptr;
    NoticeLine m_notice;
    std::string m_shownName;  // the file whose track and results are shown; "" at start
    wxFont m_resultsFont;
    wxFont m_headingFont;
    std::string m_startupFile;
    wxString m_lastFolder;  // where the open dialog starts
    // Held apart from the window: its table of points is large.
    std::unique_ptr<LoadedMeasurement> m_measurement = std::make_unique<LoadedMeasurement>();
    FieldEditing m_editing;
    ArchiveWindow* m_archive = nullptr;  // a top-level window of its own, destroyed when closed
    std::string m_startupArchive;
};

}  // namespace ostrel
