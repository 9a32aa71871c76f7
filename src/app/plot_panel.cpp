#include "plot_panel.hpp"

#include <SDL.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>

#include <cstring>

#include "track_plot.hpp"

namespace ostrel {

wxImage ImageOfFrame(const SDL_Surface* frame) {
    if (!frame || frame->w <= 0 || frame->h <= 0) return wxImage();
    // The conversion only reads the frame; SDL's signature just lacks const.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(frame), SDL_PIXELFORMAT_RGB24, 0);
    if (!rgb) return wxImage();
    wxImage image(rgb->w, rgb->h, false);
    const auto* row = static_cast<const unsigned char*>(rgb->pixels);
    unsigned char* out = image.GetData();
    const size_t rowBytes = static_cast<size_t>(rgb->w) * 3;
    for (int y = 0; y < rgb->h; ++y, row += rgb->pitch, out += rowBytes) std::memcpy(out, row, rowBytes);
    SDL_FreeSurface(rgb);
    return image;
}

wxIMPLEMENT_CLASS(CPlotPanel, wxWindow);

CPlotPanel::CPlotPanel(wxWindow* parent, int id, const wxPoint& position, const wxSize& size)
    : wxWindow(parent, id, position, size, wxBORDER_SIMPLE) {
    // The toolkit decided focusability while the base was being built,
    // before AcceptsFocus() was ours to answer.
    SetCanFocus(false);
    Bind(wxEVT_PAINT, &CPlotPanel::OnPaint, this);
}

void CPlotPanel::ShowFrameOf(const TrackPlot* plot) {
    m_plot = plot;
    Refresh(false);
}

void CPlotPanel::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (!m_plot) return;
    const wxImage image = ImageOfFrame(m_plot->Frame());
    if (image.IsOk()) dc.DrawBitmap(wxBitmap(image), 0, 0);
}

}  // namespace ostrel
