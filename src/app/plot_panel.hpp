// The plot panel (control 1000): a black-framed window that shows the track
// plot's last frame. It keeps no picture of its own; every paint, the first
// one and every one after the panel was covered, copies the frame afresh.
#pragma once

#include <wx/image.h>
#include <wx/window.h>

struct SDL_Surface;

namespace ostrel {

class TrackPlot;

// The frame's pixels as an RGB image of the same size; an empty image for a
// null frame or one SDL cannot convert.
wxImage ImageOfFrame(const SDL_Surface* frame);

class CPlotPanel : public wxWindow {
public:
    CPlotPanel(wxWindow* parent, int id, const wxPoint& position, const wxSize& size);

    // From now on the panel paints this plot's frame; null (the start) keeps
    // it a plain panel.
    void ShowFrameOf(const TrackPlot* plot);

    // A static in the template: the keyboard passes it by.
    bool AcceptsFocus() const override { return false; }

private:
    void OnPaint(wxPaintEvent& event);

    const TrackPlot* m_plot = nullptr;

    wxDECLARE_CLASS(CPlotPanel);
};

}  // namespace ostrel
