/*
 * Lists the measurements of a folder while they are still being read, and passes them on to the
 * main window or to an export file. The constructor starts the reading and a timer; each tick
 * moves the finished rows into m_list, and ShowList then brings the list control and, if it shows
 * the archive, the map up to date. The filter and the column headings work the same way: they
 * change m_list first and the views follow. The map answers with places in m_mapRows, the rows as
 * last drawn. The reading is stopped both on closing and in the destructor.
 */
#include "archive_window.hpp"

#include <wx/accel.h>
#include <wx/utils.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/filedlg.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/srchctrl.h>
#include <wx/stattext.h>

#include <cstdio>

#include "archive_export.hpp"
#include "archive_layers.hpp"
#include "archive_map.hpp"
#include "clock_time.hpp"
#include "gdal_log_module.hpp"
#include "load_status.hpp"
#include "program_module.hpp"
#include "trace.hpp"

namespace ostrel {
namespace {

// How often the rows read are taken into the list.
constexpr int kDrainMs = 50;
// The gauge counts in thousandths, whatever the number of files.
constexpr int kGaugeRange = 1000;
constexpr const char* kAllKinds = "全部";
constexpr const char* kExportFilter = "CSV (*.csv)|*.csv|GeoPackage (*.gpkg)|*.gpkg";
// In the order of kExportFilter's entries, as the dialog's filter index picks from here.
constexpr const char* kExportExtensions[] = {".csv", ".gpkg"};

using ArchiveLayersWriter = void (*)(const std::vector<std::string>* files, const std::string* target,
                                     const std::string* cachePath, Outcome* written);

// The GeoPackage goes through GDAL, which the window loads from its module
// on the first use only (gdal_log_module.hpp).
Outcome WriteArchiveLayersThroughModule(const std::vector<std::string>& files, const std::string& target,
                                        const std::string& cachePath) {
    // Loaded once and kept for the program's life, a failure included: after a failed load each
    // later export gives the same outcome without trying again.
    static const Result<std::vector<void*>> module =
        LoadProgramModule(kGdalLogModuleName, "the GeoPackage writer", {kArchiveLayersEntry});
    if (!module) return module.outcome();
    // Set to a failure beforehand, so an entry that returns without writing its outcome is not
    // taken for a success.
    Outcome written = Failure{target, 0, "the GeoPackage writer gave no answer"};
    // The cast is not checked by the compiler: the module's entry must have exactly the signature
    // of ArchiveLayersWriter. Only one entry was asked for, so it is at 0.
    reinterpret_cast<ArchiveLayersWriter>((*module)[0])(&files, &target, &cachePath, &written);
    return written;
}
// One width for each ArchiveColumn, in the enum's order; CreateControls indexes it by column, so a
// new column needs a width here too.
constexpr int kColumnWidths[] = {215, 50, 100, 75, 80, 90, 55, 420};

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::string Quoted(const std::string& path) { return "“" + path + "”"; }

}  // namespace

// The list control: asks the list for the cells it draws.
class ArchiveListView : public wxListCtrl {
public:
    // In virtual mode the control stores no rows, only their count, which ShowList sets. The list
    // is held by reference, so a cell is drawn from its present state.
    ArchiveListView(wxWindow* parent, const ArchiveList& list)
        : wxListCtrl(parent, kArchiveListId, wxDefaultPosition, wxDefaultSize,
                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxLC_HRULES),
          m_list(list) {}

    // The control's count is set apart from the list and may lag behind a filter that has just
    // shortened it, so an index past the end gives an empty cell. The column number is the enum
    // value, because the columns are appended in that order.
    wxString OnGetItemText(long item, long column) const override {
        if (item < 0 || static_cast<std::size_t>(item) >= m_list.ShownCount()) return wxString();
        return wxString::FromUTF8(ArchiveCellText(m_list.Shown(static_cast<std::size_t>(item)),
                                                  static_cast<ArchiveColumn>(column)));
    }

private:
    const ArchiveList& m_list;
};

// The controls are made before the bindings, which use their pointers, and the reading starts
// last, so the first tick finds everything in place.
ArchiveWindow::ArchiveWindow(wxWindow* parent, const std::string& folder, const std::string& cachePath,
                             MainWindow main)
    : wxFrame(parent, wxID_ANY, wxString::FromUTF8("档案 — " + folder), wxDefaultPosition, wxSize(1100, 640)),
      m_folder(folder),
      m_cachePath(cachePath),
      m_main(std::move(main)),
      m_timer(this),
      m_opened(std::chrono::steady_clock::now()) {
    CreateControls();
    // Event routing: the filter's controls, the list's header and rows, the
    // buttons, the reading's timer and the close box.
    m_filter->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnFilterChanged(); });
    for (wxCheckBox* check : {m_fromCheck, m_toCheck}) {
        check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            m_from->Enable(m_fromCheck->IsChecked());
            m_to->Enable(m_toCheck->IsChecked());
            OnFilterChanged();
        });
    }
    for (wxDatePickerCtrl* picker : {m_from, m_to}) {
        picker->Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent&) { OnFilterChanged(); });
    }
    m_kind->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnFilterChanged(); });
    m_view->Bind(wxEVT_LIST_COL_CLICK, &ArchiveWindow::OnColumnClick, this);
    m_view->Bind(wxEVT_LIST_ITEM_ACTIVATED, &ArchiveWindow::OnActivated, this);
    // The buttons are not kept as members: their events climb from the panel to the frame and are
    // told apart by id.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnShowOnMap(); }, kArchiveShowOnMapId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnExport(); }, kArchiveExportId);
    Bind(wxEVT_TIMER, &ArchiveWindow::OnTimer, this);
    Bind(wxEVT_CLOSE_WINDOW, &ArchiveWindow::OnClose, this);
    // Escape closes the archive, as it closes the main window.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_CLOSE);
    // The key sends the menu command bound above, so Escape takes the same way through OnClose as
    // the close box.
    wxAcceleratorEntry keys[] = {{wxACCEL_NORMAL, WXK_ESCAPE, wxID_CLOSE}};
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));

    m_reading.Start(folder, cachePath);
    m_timer.Start(kDrainMs);
    // Shows the reading state at once instead of an empty line until the first tick.
    UpdateStatus();
}

// Also covers a window destroyed without a close event, for instance together with its parent.
// Unlike StopReading it takes no last rows, which would update controls, and perhaps the map,
// during destruction.
ArchiveWindow::~ArchiveWindow() {
    m_timer.Stop();
    m_reading.Stop();
}

void ArchiveWindow::CreateControls() {
    // As the frame's only child the panel is stretched over the whole client area. The controls
    // belong to their parent windows and the sizers to the panel, so nothing here is deleted by
    // hand.
    auto* panel = new wxPanel(this);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    m_filter = new wxSearchCtrl(panel, kArchiveFilterId, wxEmptyString, wxDefaultPosition, wxSize(220, -1));
    m_filter->SetDescriptiveText(wxString::FromUTF8("文件名"));
    m_filter->ShowCancelButton(true);
    m_fromCheck = new wxCheckBox(panel, kArchiveFromCheckId, wxString::FromUTF8("从"));
    m_from = new wxDatePickerCtrl(panel, kArchiveFromDateId, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                  wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    m_toCheck = new wxCheckBox(panel, kArchiveToCheckId, wxString::FromUTF8("至"));
    m_to = new wxDatePickerCtrl(panel, kArchiveToDateId, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    // Matches the unticked boxes; the handlers in the constructor enable a picker when its box is
    // ticked.
    m_from->Disable();
    m_to->Disable();
    m_kind = new wxChoice(panel, kArchiveKindId);
    // Place 0 means no filter by kind. OnFilterChanged and UpdateKinds both count on it, so the
    // kinds themselves begin at 1.
    m_kind->Append(wxString::FromUTF8(kAllKinds));
    m_kind->SetSelection(0);
    auto* showOnMap = new wxButton(panel, kArchiveShowOnMapId, wxString::FromUTF8("全部显示在地图"));
    auto* exportRows = new wxButton(panel, kArchiveExportId, wxString::FromUTF8("导出所列…"));
    top->Add(m_filter, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    top->Add(m_fromCheck, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(m_from, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    top->Add(m_toCheck, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(m_to, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    top->Add(new wxStaticText(panel, wxID_ANY, wxString::FromUTF8("类型")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    top->Add(m_kind, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    top->AddStretchSpacer();
    top->Add(showOnMap, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    top->Add(exportRows, 0, wxALIGN_CENTER_VERTICAL);

    m_view = new ArchiveListView(panel, m_list);
    // Appended in the enum's order, so that a column's index in the control equals its
    // ArchiveColumn value; cells, headings and header clicks convert between the two with a plain
    // cast.
    for (int c = 0; c < static_cast<int>(ArchiveColumn::Count); ++c) {
        const auto column = static_cast<ArchiveColumn>(c);
        // Columns of figures are aligned right, so that their digits stand under one another.
        const bool figure = column == ArchiveColumn::AreaM2 || column == ArchiveColumn::AreaMu ||
                            column == ArchiveColumn::Length || column == ArchiveColumn::VsDevice;
        m_view->AppendColumn(wxString::FromUTF8(ArchiveColumnHeading(column)),
                             figure ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT, kColumnWidths[c]);
    }
    UpdateHeadings();

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    m_gauge = new wxGauge(panel, kArchiveGaugeId, kGaugeRange, wxDefaultPosition, wxSize(200, -1));
    m_status = new wxStaticText(panel, kArchiveStatusId, wxEmptyString);
    bottom->Add(m_gauge, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    bottom->Add(m_status, 1, wxALIGN_CENTER_VERTICAL);
    m_notice = new wxStaticText(panel, kArchiveNoticeId, wxEmptyString);
    m_notice->SetForegroundColour(wxColour(0xa0, 0x20, 0x20));

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 0, wxEXPAND | wxALL, 6);
    column->Add(m_view, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
    column->Add(bottom, 0, wxEXPAND | wxALL, 6);
    column->Add(m_notice, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    panel->SetSizer(column);
}

// The last TakeRows comes after the stop, to collect what the reading delivered since the last
// tick and to show the final progress.
void ArchiveWindow::StopReading() {
    m_timer.Stop();
    m_reading.Stop();
    TakeRows();
}

void ArchiveWindow::OnTimer(wxTimerEvent&) { TakeRows(); }

void ArchiveWindow::TakeRows() {
    std::vector<ArchiveRow> rows = m_reading.TakeRows();
    m_progress = m_reading.Progress();
    // A tick without new rows leaves the list, the kinds and the map alone and only moves the
    // progress on.
    if (!rows.empty()) {
        m_list.Add(std::move(rows));
        UpdateKinds();
        ShowList();
        if (!m_firstRowsTraced) {
            m_firstRowsTraced = true;
            OSTREL_TRACE("archive: first %zu rows shown %.1f ms after the window opened\n", m_list.ShownCount(),
                         MillisecondsSince(m_opened));
        }
    }
    if (m_progress.finished) {
        m_timer.Stop();
        OSTREL_TRACE("archive: %zu rows, %zu files skipped, read in %.1f ms\n", m_progress.rows, m_progress.skipped,
                     MillisecondsSince(m_opened));
        // DrawOnMap clears only notices with certain first words, and this one begins differently,
        // so a later successful drawing does not wipe it.
        if (!m_progress.problem.empty()) ShowNotice("档案未能全部读取或缓存：" + m_progress.problem);
    }
    UpdateStatus();
}

// Must follow every change of m_list's rows, filter or order. The repaint is needed even if the
// count stays the same, since other rows may now stand in the same places. While the map shows the
// archive, each call draws it there anew.
void ArchiveWindow::ShowList() {
    m_view->SetItemCount(static_cast<long>(m_list.ShownCount()));
    m_view->Refresh();
    if (m_mapShowsArchive) DrawOnMap();
}

void ArchiveWindow::UpdateKinds() {
    const std::vector<std::string> kinds = m_list.Kinds();
    // Most batches bring no new kind; returning here spares the choice a needless rebuild under
    // the user's hand.
    if (kinds == m_kinds) return;
    // Clearing the choice loses its selection, so the chosen kind is taken from the filter in
    // force.
    const std::string chosen = m_list.Filter().kind;
    m_kinds = kinds;
    m_kind->Clear();
    m_kind->Append(wxString::FromUTF8(kAllKinds));
    int selection = 0;
    for (std::size_t i = 0; i < m_kinds.size(); ++i) {
        m_kind->Append(wxString::FromUTF8(KindShownAs(m_kinds[i])));
        // One further on because of the entry for all kinds: with kinds {a, b} and b chosen, i is
        // 1 and the selection 2. With no match it stays at 0.
        if (m_kinds[i] == chosen) selection = static_cast<int>(i) + 1;
    }
    // Setting the selection from code sends no choice event, so the filter is not run again from
    // here.
    m_kind->SetSelection(selection);
}

// Writes every heading anew, so the arrow also disappears from the column that was sorted before.
void ArchiveWindow::UpdateHeadings() {
    for (int c = 0; c < static_cast<int>(ArchiveColumn::Count); ++c) {
        const auto column = static_cast<ArchiveColumn>(c);
        std::string heading = ArchiveColumnHeading(column);
        if (column == m_list.SortColumn()) heading += m_list.Ascending() ? " ▲" : " ▼";
        wxListItem item;
        // Only the text is marked as set, which leaves the column's width and alignment as they
        // are.
        item.SetMask(wxLIST_MASK_TEXT);
        item.SetText(wxString::FromUTF8(heading));
        m_view->SetColumn(c, item);
    }
}

// While reading, the file count goes in front: 40 of 200 files with 35 rows and 2 skipped gives
// "正在读取 40/200 个文件… 35 条测量，2 个文件未能读取". The number listed is added only when it differs from the
// number of rows.
std::string ArchiveWindow::StatusText() const {
    std::string text = std::to_string(m_progress.rows) + " 条测量，" + std::to_string(m_progress.skipped) +
                       " 个文件未能读取";
    // Read, and no measurement yet: each opens with the offer to make its waypoints a field.
    if (m_progress.waypointsOnly > 0) text += "，" + std::to_string(m_progress.waypointsOnly) + " 个只有航点";
    if (m_list.ShownCount() != m_list.RowCount()) text += "，列出 " + std::to_string(m_list.ShownCount()) + " 条";
    if (!m_progress.finished) {
        text = "正在读取 " + std::to_string(m_progress.done) + "/" + std::to_string(m_progress.total) + " 个文件… " + text;
    } else if (m_progress.stopped) {
        text += "（读取已停止）";
    }
    return text;
}

void ArchiveWindow::UpdateStatus() {
    if (m_progress.finished) {
        m_gauge->SetValue(kGaugeRange);
        m_gauge->Hide();
    } else if (m_progress.total > 0) {
        // Held to the total, so the gauge never gets a value above its range; 3 of 8 files gives 3
        // * 1000 / 8 = 375.
        const std::size_t done = std::min(m_progress.done, m_progress.total);
        m_gauge->SetValue(static_cast<int>(done * kGaugeRange / m_progress.total));
    } else {
        // With a total of 0 there is nothing to divide by, so the gauge only shows that work goes
        // on.
        m_gauge->Pulse();
    }
    m_status->SetLabel(wxString::FromUTF8(StatusText()));
    // The new text has another width and the gauge may just have been hidden, so the row is laid
    // out again.
    m_status->GetParent()->Layout();
}

// An empty text clears the notice. m_noticeText keeps the words for DrawOnMap, which decides by
// their beginning whether to clear them; the tooltip gives the whole text where the line is too
// narrow.
void ArchiveWindow::ShowNotice(const std::string& text) {
    m_noticeText = text;
    m_notice->SetLabel(wxString::FromUTF8(text));
    m_notice->SetToolTip(wxString::FromUTF8(text));
    m_notice->GetParent()->Layout();
}

// Builds the filter afresh from all the controls, so a condition that is switched off falls back
// to ArchiveFilter's default and nothing of the former filter remains.
void ArchiveWindow::OnFilterChanged() {
    const auto start = std::chrono::steady_clock::now();
    ArchiveFilter filter;
    filter.name = m_filter->GetValue().utf8_string();
    const auto dayOf = [](const wxDatePickerCtrl& picker) {
        const wxDateTime date = picker.GetValue();
        // wxDateTime counts months from 0, so March, its 2, is passed on as 3.
        return static_cast<std::int32_t>(DaysFromCivil(date.GetYear(), static_cast<int>(date.GetMonth()) + 1, date.GetDay()));
    };
    if (m_fromCheck->IsChecked() && m_from->GetValue().IsValid()) filter.fromDay = dayOf(*m_from);
    if (m_toCheck->IsChecked() && m_to->GetValue().IsValid()) filter.toDay = dayOf(*m_to);
    const int kind = m_kind->GetSelection();
    // The selection is one ahead of m_kinds because of the first entry: selection 1 is m_kinds[0].
    // Both 0 and -1, no selection, leave the kind unfiltered.
    if (kind > 0 && static_cast<std::size_t>(kind) <= m_kinds.size()) filter.kind = m_kinds[kind - 1];
    m_list.SetFilter(std::move(filter));
    const double filtered = MillisecondsSince(start);
    ShowList();
    UpdateStatus();
    // The list's own repaint follows in the toolkit's time; the map's redraw
    // (when it shows the archive) is in the second figure.
    OSTREL_TRACE("archive: filter of %zu rows to %zu in %.3f ms, %.3f ms with the window's update\n",
                 m_list.RowCount(), m_list.ShownCount(), filtered, MillisecondsSince(start));
}

void ArchiveWindow::OnColumnClick(wxListEvent& event) {
    const int column = event.GetColumn();
    // A click on the header beside the columns can report -1.
    if (column < 0 || column >= static_cast<int>(ArchiveColumn::Count)) return;
    m_list.ClickColumn(static_cast<ArchiveColumn>(column));
    // The headings read the sort column and direction back from the list, so they are updated
    // after the click has been applied.
    UpdateHeadings();
    ShowList();
}

void ArchiveWindow::OnActivated(wxListEvent& event) {
    if (event.GetIndex() >= 0) OpenShown(static_cast<std::size_t>(event.GetIndex()));
}

void ArchiveWindow::OpenShown(std::size_t shownIndex) {
    // The main window's callbacks may be empty functions, and calling one would throw; each use of
    // m_main checks first.
    if (shownIndex >= m_list.ShownCount() || !m_main.open) return;
    const ArchiveRow& row = m_list.Shown(shownIndex);
    // The import resets the map: the archive is no longer drawn on it.
    m_mapShowsArchive = false;
    // The file name is copied into a string of its own for the call. The map flag is already
    // cleared, so rows arriving later do not draw the archive over the opened measurement.
    m_main.open(std::string(row.Cell(kFileColumn)), row.track);
}

// Turns the page's index into a row in two steps, as the list may have been sorted or filtered
// since the drawing. With m_mapRows {7, 3, 9}, index 2 means row 9, wherever that row now stands
// in the list.
void ArchiveWindow::TakePageMessage(const std::string& message) {
    // The index is the field's place in the list as the map was last given it.
    const std::optional<std::size_t> index = ArchiveOpenIndex(message, m_mapRows.size());
    if (!index) {
        OSTREL_TRACE("archive: page message ignored: no row listed\n");
        return;
    }
    const std::size_t row = m_mapRows[*index];
    // Looks for the row's present place only to select it. A row hidden by the filter is not
    // found, yet is still opened below.
    for (std::size_t shown = 0; shown < m_list.ShownCount(); ++shown) {
        if (m_list.RowOfShown(shown) == row) {
            m_view->SetItemState(static_cast<long>(shown), wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
            m_view->EnsureVisible(static_cast<long>(shown));
            break;
        }
    }
    m_mapShowsArchive = false;
    if (m_main.open) m_main.open(std::string(m_list.Row(row).Cell(kFileColumn)), m_list.Row(row).track);
}

void ArchiveWindow::OnShowOnMap() {
    if (m_list.ShownCount() == 0) {
        ShowNotice("没有列出的测量可以显示在地图上。");
        return;
    }
    // Set before drawing, because DrawOnMap takes it back if the page does not respond.
    m_mapShowsArchive = true;
    DrawOnMap();
}

void ArchiveWindow::DrawOnMap() {
    if (!m_main.showOnMap) return;
    const auto start = std::chrono::steady_clock::now();
    // The call and m_mapRows must come from the same state of the list: the page later answers
    // with indexes into what this call holds.
    const PageCall call = ShowArchiveCall(m_list);
    m_mapRows = m_list.ShownRows();
    const double made = MillisecondsSince(start);
    if (!m_main.showOnMap(call)) {
        ShowNotice("地图未能显示所列的测量：地图页面没有响应。");
        // Stops later batches and filter changes from trying again and repeating the notice; the
        // user can press the button once more.
        m_mapShowsArchive = false;
        return;
    }
    OSTREL_TRACE("archive map: %zu fields drawn in %.1f ms (%.1f ms to make the call, %zu bytes)\n",
                 m_list.ShownCount(), MillisecondsSince(start), made, call.arguments.front().size());
    // Clears only notices about the map or an empty list, known by their first words. Whoever
    // rewords those notices must keep these beginnings in step.
    if (m_noticeText.rfind("地图", 0) == 0 || m_noticeText.rfind("没有列出", 0) == 0) ShowNotice("");
}

void ArchiveWindow::OnExport() {
    if (m_list.ShownCount() == 0) {
        ShowNotice("没有列出的测量可以导出。");
        return;
    }
    wxFileDialog dialog(this, wxString::FromUTF8("导出所列"), wxString::FromUTF8(m_folder), "summary.csv",
                        wxString::FromUTF8(kExportFilter), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return;
    std::string path = dialog.GetPath().utf8_string();
    const int filter = dialog.GetFilterIndex();
    // A path whose format is recognised is kept, whatever filter was chosen. Otherwise the filter
    // decides: "summary" with the second filter becomes "summary.gpkg".
    if (!SummaryFormatOfPath(path)) path += kExportExtensions[filter == 1 ? 1 : 0];
    // The export runs in the window's own thread; the busy cursor stays until this function
    // returns.
    wxBusyCursor busy;
    const Outcome written = ExportListed(path);
    if (!written) {
        ShowNotice("所列测量未能导出到" + Quoted(path) + "：" + DescribeErrorInChinese(written.ErrorNumber()) + "（" +
                   written.Line() + "）。");
    } else {
        ShowNotice("");
    }
}

// Any format but GeoPackage is written from the rows in m_list. For the GeoPackage the module gets
// only file names, one for each shown row in the order shown, and the cache's path.
Outcome ArchiveWindow::ExportListed(const std::string& path) const {
    if (SummaryFormatOfPath(path) != SummaryFormat::GeoPackage) return ExportListedRows(m_list, path);
    std::vector<std::string> files;
    files.reserve(m_list.ShownCount());
    for (const std::size_t row : m_list.ShownRows()) files.emplace_back(m_list.Row(row).Cell(kFileColumn));
    return WriteArchiveLayersThroughModule(files, path, m_cachePath);
}

// The control gives the rectangle relative to itself, so only its position is converted to the
// screen. A row not in the list, or without a rectangle, gives an empty one.
wxRect ArchiveWindow::ShownRowOnScreen(std::size_t shownIndex) const {
    wxRect rect;
    if (shownIndex >= m_list.ShownCount() || !m_view->GetItemRect(static_cast<long>(shownIndex), rect)) return {};
    rect.SetPosition(m_view->ClientToScreen(rect.GetPosition()));
    return rect;
}

void ArchiveWindow::OnClose(wxCloseEvent&) {
    // The run ends after the files being read: a few at most.
    StopReading();
    // Told before Destroy, while this window still exists, so the main window can let go of it.
    // Destroy puts off deleting a top-level window until pending events are handled.
    if (m_main.closed) m_main.closed();
    Destroy();
}

}  // namespace ostrel
