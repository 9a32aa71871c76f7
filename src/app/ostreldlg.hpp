// COstrelDlg: the main window (template 102). It holds the three displays
// (the map, the plot panel, the results area), the Import and Save As
// buttons, the exit button and the caption line, and routes their events.
#pragma once

#include <wx/dialog.h>
#include <wx/font.h>

#include "explorer.hpp"
#include "measurement.hpp"
#include "track_plot.hpp"

class wxStaticText;

namespace ostrel {

class CPlotPanel;

class COstrelDlg : public wxDialog {
public:
    COstrelDlg();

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
    int DrawTrackPlot() { return DrawTrackPlot(Records()); }

    // Opens the About box for IDM_SHOW_ABOUT; every other command is left to
    // the platform. Reached from the window's menu (right click, F1) here,
    // and from the system menu where the platform has one to extend.
    void OnSysCommand(unsigned id);

    // The process-wide measurement: only the import writes it.
    static Measurement& Records();

    CExplorer1& Explorer() { return m_explorer; }
    const wxFont& ResultsFont() const { return m_resultsFont; }
    const wxFont& HeadingFont() const { return m_headingFont; }

private:
    void OnInitDialog(wxInitDialogEvent& event);
    void OnImport(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnMenuCommand(wxCommandEvent& event);

    void CreateControls();
    void ShowStartTime();
    void ApplyFont(const wxFont& font, int firstId, int secondId);

    CExplorer1 m_explorer;
    TrackPlot m_plot;
    CPlotPanel* m_plotPanel = nullptr;
    wxStaticText* m_results = nullptr;
    wxFont m_resultsFont;
    wxFont m_headingFont;
};

}  // namespace ostrel
