// The archive window ("档案 — FOLDER"): one row per measurement under a
// folder, read in the background through the archive's cache
// (archive_reading.hpp) and listed, filtered and sorted without the window
// knowing how (archive_list.hpp). A row opened (double click, Enter, or a
// click on its field on the main window's map) is imported by the main
// window; 全部显示在地图 draws every row listed on that map, and 导出所列
// writes them as the summary would, to CSV or GeoPackage.
//
// The list is virtual: the control asks for the cells it draws, so that
// 100,000 rows scroll as 100 do. What could not be done is said in the
// notice line under the list; the status line says how many measurements
// were listed and how many files could not be read.
#pragma once

#include <wx/frame.h>
#include <wx/gdicmn.h>
#include <wx/timer.h>

#include <chrono>
#include <functional>
#include <string>

#include "archive_list.hpp"
#include "archive_reading.hpp"
#include "outcome.hpp"
#include "page_document.hpp"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxDatePickerCtrl;
class wxDateEvent;
class wxGauge;
class wxListEvent;
class wxSearchCtrl;
class wxStaticText;

namespace ostrel {

class ArchiveListView;

// The controls' ids, for the test report.
enum ArchiveControlId {
    kArchiveFilterId = 3001,
    kArchiveFromCheckId,
    kArchiveFromDateId,
    kArchiveToCheckId,
    kArchiveToDateId,
    kArchiveKindId,
    kArchiveShowOnMapId,
    kArchiveExportId,
    kArchiveListId,
    kArchiveGaugeId,
    kArchiveStatusId,
    kArchiveNoticeId,
};

class ArchiveWindow : public wxFrame {
public:
    // What the archive asks of the main window: a row imported, a call on
    // its map (its outcome: false when the page did not take it), and a word
    // when the archive window has gone.
    struct MainWindow {
        std::function<void(const std::string& path, int track)> open;
        std::function<bool(const PageCall& call)> showOnMap;
        std::function<void()> closed;
    };

    // Makes the window for `folder` and starts reading it; `cachePath` "" for
    // none (the notice line says why when the cache could not be had).
    ArchiveWindow(wxWindow* parent, const std::string& folder, const std::string& cachePath, MainWindow main);
    ~ArchiveWindow() override;

    // Ends the reading, waiting for the files being read.
    void StopReading();

    // The main window's map was reset (an import): the archive is no longer on it.
    void MapWasReset() { m_mapShowsArchive = false; }

    // A page message with the archive's prefix: the row it names is opened;
    // anything that is not a row listed is ignored (and traced).
    void TakePageMessage(const std::string& message);

    // Says `text` (UTF-8) in the notice line under the list; "" hides it.
    void ShowNotice(const std::string& text);

    // For the test report and the benchmark.
    const ArchiveList& List() const { return m_list; }
    bool ReadingFinished() const { return m_progress.finished; }
    std::string StatusText() const;
    const std::string& NoticeText() const { return m_noticeText; }
    const std::string& Folder() const { return m_folder; }
    // The screen rectangle of a row listed (its first cell to its last); an
    // empty one when the row is not listed.
    wxRect ShownRowOnScreen(std::size_t shownIndex) const;

    // Writes the rows listed to `path`: a CSV (ExportListedRows), or a
    // GeoPackage (.gpkg) through the GDAL module (archive_layers.hpp).
    Outcome ExportListed(const std::string& path) const;

    // Opens the row listed at `shownIndex` in the main window.
    void OpenShown(std::size_t shownIndex);

private:
    void CreateControls();
    void OnTimer(wxTimerEvent& event);
    void OnFilterChanged();
    void OnColumnClick(wxListEvent& event);
    void OnActivated(wxListEvent& event);
    void OnShowOnMap();
    void OnExport();
    void OnClose(wxCloseEvent& event);

    void TakeRows();
    void ShowList();
    void UpdateKinds();
    void UpdateHeadings();
    void UpdateStatus();
    void DrawOnMap();

    std::string m_folder;
    std::string m_cachePath;
    MainWindow m_main;
    ArchiveReading m_reading;
    ArchiveProgress m_progress;
    ArchiveList m_list;
    wxTimer m_timer;
    std::chrono::steady_clock::time_point m_opened;
    bool m_firstRowsTraced = false;
    bool m_mapShowsArchive = false;
    std::vector<std::size_t> m_mapRows;  // the rows the map was last given, in its order
    std::vector<std::string> m_kinds;  // the kind choice's items after 全部
    std::string m_noticeText;

    wxSearchCtrl* m_filter = nullptr;
    wxCheckBox* m_fromCheck = nullptr;
    wxDatePickerCtrl* m_from = nullptr;
    wxCheckBox* m_toCheck = nullptr;
    wxDatePickerCtrl* m_to = nullptr;
    wxChoice* m_kind = nullptr;
    ArchiveListView* m_view = nullptr;
    wxGauge* m_gauge = nullptr;
    wxStaticText* m_status = nullptr;
    wxStaticText* m_notice = nullptr;
};

}  // namespace ostrel
