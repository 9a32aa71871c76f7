#include "track_plot.hpp"

#include <algorithm>
#include <cmath>

#include "earth_position.hpp"
#include "plot_geometry.hpp"
#include "trace.hpp"

namespace ostrel {
namespace {

// No alpha channel: the ground's alpha of 0 must not make the painted panel
// transparent.
constexpr Uint32 kPanelFormat = SDL_PIXELFORMAT_XRGB8888;

struct PlotColour {
    Uint8 r, g, b, a;
};
constexpr PlotColour kGround{240, 240, 240, 0};
constexpr PlotColour kTrackLine{0, 0, 255, 255};

void SetColour(SDL_Renderer* renderer, PlotColour colour) {
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
}

}  // namespace

TrackPlot::~TrackPlot() { Release(); }

void TrackPlot::Release() {
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    SDL_FreeSurface(m_canvas);
    SDL_FreeSurface(m_frame);
    m_renderer = nullptr;
    m_canvas = nullptr;
    m_frame = nullptr;
}

// The renderer draws into a surface of our own, so SDL's video subsystem (a
// second display connection beside the toolkit's, and one that fails where
// there is no display) is not started.
void TrackPlot::BindPlotPanel(int width, int height) {
    Release();
    m_width = width;
    m_height = height;
    if (width < 1 || height < 1) {
        OSTREL_TRACE("root@miravo: no panel to bind: %d x %d.", width, height);
        return;
    }
    m_canvas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kPanelFormat);
    m_frame = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kPanelFormat);
    if (m_canvas) m_renderer = SDL_CreateSoftwareRenderer(m_canvas);
    if (!m_canvas || !m_frame || !m_renderer) {
        OSTREL_TRACE("root@miravo: can't bind the panel: %s", SDL_GetError());
        Release();
        return;
    }
    // The frame is copied whole at each present, never blended.
    SDL_SetSurfaceBlendMode(m_canvas, SDL_BLENDMODE_NONE);
    SetColour(m_renderer, kGround);
    SDL_RenderClear(m_renderer);
    Present();
}

void TrackPlot::DrawTrackPlot(const TrackTable& table) {
    const int n = std::clamp(table.count, 0, kTrackCapacity);
    int projected = 0;
    for (int i = 0; i < n; ++i) {
        // The reader keeps only such points; a table filled elsewhere may
        // hold anything, and ProjectToPlane's zone number is an int conversion.
        if (!IsPositionOnEarth(table.points[i].latitude, table.points[i].longitude)) continue;
        m_pccbuf[projected++] = ProjectToPlane(table.points[i]);
    }
    DrawPlanePoints(m_pccbuf, projected);
}

void TrackPlot::DrawPlanePoints(const PlanePoint* points, int count) {
    OSTREL_TRACE("root@miravo: %d x %d.", m_width, m_height);
    if (!m_renderer) return;
    const PlotFit fit = FitToPanel(points, count, m_width, m_height);

    SetColour(m_renderer, kGround);
    SDL_RenderClear(m_renderer);
    SetColour(m_renderer, kTrackLine);
    if (fit.collapsed) {
        SDL_RenderDrawPoint(m_renderer, fit.cx, fit.cy);
    } else {
        PanelPixel previous;
        bool havePrevious = false;
        for (int i = 0; i < count; ++i) {
            PanelPixel pixel;
            if (!PlaceOnPanel(fit, points[i], pixel)) continue;
            if (havePrevious) SDL_RenderDrawLine(m_renderer, previous.x, previous.y, pixel.x, pixel.y);
            previous = pixel;
            havePrevious = true;
        }
    }
    Present();
}

void TrackPlot::Present() {
    // Without a window SDL has nowhere to show the frame and says so; the
    // present still runs every queued drawing into the canvas.
    SDL_RenderPresent(m_renderer);
    SDL_BlitSurface(m_canvas, nullptr, m_frame, nullptr);
}

}  // namespace ostrel
