#include "test_report.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/iconbndl.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/webview.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <SDL.h>

#include "archive_window.hpp"
#include "font_aliases.hpp"
#include "ostreldlg.hpp"
#include "resource.hpp"
#include "results_area.hpp"
#include "track_plot.hpp"

namespace ostrel {
namespace {

constexpr int kPageWaitMs = 15000;
constexpr const char* kPageFunctions[] = {"BDMap_Rst", "BDMap_PopPoints", "BSMap_Stack2PolyLine",
                                          "OstrelShowField", "OstrelMapState"};

// Milliseconds from the process's start (the kernel's record of it) to a
// moment of the steady clock.
double MillisecondsFromStartTo(std::chrono::steady_clock::time_point moment) {
    std::ifstream statFile("/proc/self/stat");
    const std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    // Field 22, the start time in clock ticks since boot, counted after the
    // command name's closing parenthesis.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i) fields >> field;
    double uptime = 0;
    std::ifstream("/proc/uptime") >> uptime;
    const double sinceStart = (uptime - std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK))) * 1000;
    return sinceStart - std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - moment).count();
}

std::string Field(const wxString& text) {
    std::string out;
    for (const char c : text.utf8_string()) {
        switch (c) {
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\\': out += "\\\\"; break;
            default: out += c;
        }
    }
    return out;
}

// A control's text: a text control's whole value, any other's label.
wxString TextOf(const wxWindow& control) {
    if (const auto* text = dynamic_cast<const wxTextCtrl*>(&control)) return text->GetValue();
    return control.GetLabel();
}

void WriteControl(std::FILE* out, wxWindow& control) {
    const wxRect rect = control.GetRect();
    const wxFont font = control.GetFont();
    wxClientDC dc(&control);
    dc.SetFont(font);
    const auto* button = dynamic_cast<wxButton*>(&control);
    const auto* window = dynamic_cast<wxTopLevelWindow*>(control.GetParent());
    const bool isDefault = button && window && window->GetDefaultItem() == button;
    std::fprintf(out, "control\t%d\t%s\t%s\t%d\t%d\t%d\t%d\t%s\t%d\t%d\t%d\n", control.GetId(),
                 wxString(control.GetClassInfo()->GetClassName()).utf8_string().c_str(),
                 Field(TextOf(control)).c_str(), rect.x, rect.y, rect.width, rect.height,
                 Field(font.GetFaceName()).c_str(), dc.GetCharHeight(), font.GetNumericWeight(),
                 isDefault ? 1 : 0);
}

// The id of the control that has the keyboard. The web view's focus is the
// engine's, which wx does not follow: the toolkit is asked.
int FocusedControl(COstrelDlg& window) {
    if (const wxWindow* focus = wxWindow::FindFocus()) return focus->GetId();
    GtkWidget* focused = gtk_window_get_focus(GTK_WINDOW(window.GetHandle()));
    for (const wxWindow* child : window.GetChildren()) {
        if (focused && (child->GetHandle() == focused || gtk_widget_is_ancestor(focused, child->GetHandle()))) {
            return child->GetId();
        }
    }
    return 0;
}

void WriteFont(std::FILE* out, const char* face, const wxString& shown) {
    std::fprintf(out, "font\t%s\t%s\t%d\n", face, Field(wxString::FromUTF8(ResolvedFamily(face))).c_str(),
                 MissingCharacters(face, shown.utf8_string()));
}

// Pixels of the track's blue, and pixels of neither that blue nor the grey
// ground, in the plot's last frame.
void WritePlot(std::FILE* out, const TrackPlot& plot) {
    const SDL_Surface* frame = plot.Frame();
    long blue = 0, other = 0;
    int width = 0, height = 0;
    if (frame && frame->format->BytesPerPixel == 4) {
        width = frame->w;
        height = frame->h;
        for (int y = 0; y < frame->h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(frame->pixels) + y * frame->pitch);
            for (int x = 0; x < frame->w; ++x) {
                Uint8 r = 0, g = 0, b = 0;
                SDL_GetRGB(row[x], frame->format, &r, &g, &b);
                if (r == 0 && g == 0 && b == 255) ++blue;
                else if (!(r == 240 && g == 240 && b == 240)) ++other;
            }
        }
    }
    std::fprintf(out, "plot\t%d\t%d\t%ld\t%ld\n", width, height, blue, other);
}

// The archive window beside the main one, and its fields on the map.
void WriteArchive(std::FILE* out, const ArchiveWindow& archive, CExplorer1& explorer) {
    std::fprintf(out, "archive\t%zu\t%zu\t%d\t%s\t%s\t%s\n", archive.List().ShownCount(), archive.List().RowCount(),
                 archive.ReadingFinished() ? 1 : 0, Field(wxString::FromUTF8(archive.StatusText())).c_str(),
                 Field(wxString::FromUTF8(archive.NoticeText())).c_str(), Field(archive.GetTitle()).c_str());
    for (int id = kArchiveFilterId; id <= kArchiveNoticeId; ++id) {
        if (const wxWindow* control = archive.FindWindow(id)) {
            const wxRect rect = control->GetScreenRect();
            std::fprintf(out, "archivecontrol\t%d\t%d\t%d\t%d\t%d\n", id, rect.x, rect.y, rect.width, rect.height);
        }
    }
    const wxRect row = archive.ShownRowOnScreen(0);
    if (!row.IsEmpty()) std::fprintf(out, "archiverow\t%d\t%d\t%d\t%d\n", row.x, row.y, row.width, row.height);
    std::string state;
    if (MapPageDocument* page = explorer.Document()) page->Evaluate("OstrelArchiveState()", &state);
    std::fprintf(out, "archivemap\t%s\n", Field(wxString::FromUTF8(state)).c_str());
}

void WriteReport(COstrelDlg& window, const std::string& path) {
    CExplorer1& explorer = window.Explorer();
    explorer.WaitUntilLoaded(kPageWaitMs);
    window.Update();

    const std::string partial = path + ".part";
    std::FILE* out = std::fopen(partial.c_str(), "w");
    if (!out) return;
    const wxRect outer = window.GetScreenRect();
    const wxPoint origin = window.ClientToScreen(wxPoint(0, 0));
    const wxSize client = window.GetClientSize();
    const long style = window.GetWindowStyleFlag();
    const wxSize units = window.ConvertDialogToPixels(wxSize(4, 8));
    std::fprintf(out, "title\t%s\n", Field(window.GetTitle()).c_str());
    std::fprintf(out, "window\t%d\t%d\t%d\t%d\t%d\t%d\n", origin.x, origin.y, outer.width, outer.height,
                 client.x, client.y);
    std::fprintf(out, "frame\t%d\t%d\t%d\n", (style & wxRESIZE_BORDER) ? 1 : 0, (style & wxMINIMIZE_BOX) ? 1 : 0,
                 (style & wxMAXIMIZE_BOX) ? 1 : 0);
    std::fprintf(out, "units\t%d\t%d\n", units.x, units.y);
    for (wxWindow* child : window.GetChildren()) WriteControl(out, *child);

    std::fprintf(out, "page\t%s\t%d\n", Field(wxString::FromUTF8(explorer.Address())).c_str(),
                 explorer.IsLoaded() ? 1 : 0);
    if (explorer.IsLoaded()) std::fprintf(out, "startup\t%.0f\n", MillisecondsFromStartTo(explorer.LoadedAt()));
    PageDocument* document = explorer.DocumentDispatch();
    PageScript* script = document ? document->Script() : nullptr;
    for (const char* name : kPageFunctions) {
        std::fprintf(out, "function\t%s\t%d\n", name, script ? script->LookUp(name) : -1);
    }

    wxWindow* results = window.FindWindow(IDC_RESULTS);
    const wxWindow* group = window.FindWindow(IDC_PLOT_GROUP);
    WriteFont(out, "楷体", results ? TextOf(*results) : wxString());
    WriteFont(out, "隶书", group ? group->GetLabel() : wxString());
    std::fprintf(out, "icons\t%zu\n", window.GetIcons().GetIconCount());
    std::fprintf(out, "focus\t%d\n", FocusedControl(window));
    std::fprintf(out, "results\t%s\n", Field(results ? TextOf(*results) : wxString()).c_str());
    if (auto* area = dynamic_cast<wxTextCtrl*>(results)) {
        const ResultsExtent extent = ResultsExtentOf(*area);
        std::fprintf(out, "resultsview\t%d\t%d\t%d\n", extent.visible, extent.content, extent.scrolled);
    }
    std::fprintf(out, "notice\t%s\n", Field(wxString::FromUTF8(window.Notice().Text())).c_str());
    WritePlot(out, window.Plot());
    std::string mapState;
    if (MapPageDocument* page = explorer.Document()) page->Evaluate("OstrelMapState()", &mapState);
    std::fprintf(out, "mapstate\t%s\n", Field(wxString::FromUTF8(mapState)).c_str());
    if (const ArchiveWindow* archive = window.Archive()) WriteArchive(out, *archive, explorer);
    if (const char* picture = std::getenv("OSTREL_TEST_SAVE_AS"); picture && *picture) {
        const bool saved = window.SaveWindowPicture(wxString::FromUTF8(picture)).Saved();
        std::fprintf(out, "saved\t%d\t%d\t%d\t%s\n", saved ? 1 : 0, outer.width, outer.height,
                     Field(wxString::FromUTF8(window.Notice().Text())).c_str());
    }
    std::fprintf(out, "done\n");
    std::fclose(out);
    std::rename(partial.c_str(), path.c_str());
}

}  // namespace

TestReport::TestReport() {
    const char* path = std::getenv("OSTREL_TEST_REPORT");
    if (!path || !*path) return;
    m_path = path;
    wxEvtHandler::AddFilter(this);
    m_signalSource = g_unix_signal_add(
        SIGUSR2,
        [](gpointer self) -> gboolean {
            static_cast<TestReport*>(self)->WriteAgain();
            return G_SOURCE_CONTINUE;
        },
        this);
}

TestReport::~TestReport() {
    if (m_signalSource != 0) g_source_remove(m_signalSource);
    if (!m_path.empty()) wxEvtHandler::RemoveFilter(this);
}

int TestReport::FilterEvent(wxEvent& event) {
    if (event.GetEventType() == EVT_MAIN_WINDOW_SETTLED) {
        if (auto* window = dynamic_cast<COstrelDlg*>(event.GetEventObject())) {
            m_window = window;
            // Once the event's own handling is over, as the window then stands.
            window->CallAfter([window, target = m_path] { WriteReport(*window, target); });
        }
    }
    return Event_Skip;
}

void TestReport::WriteAgain() {
    // Only while the window that last settled is still up.
    if (m_window && wxTopLevelWindows.Find(m_window)) WriteReport(*m_window, m_path);
}

}  // namespace ostrel
