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
    if (renderer_) SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(canvas_);
    SDL_FreeSurface(frame_);
    renderer_ = nullptr;
    canvas_ = nullptr;
    frame_ = nullptr;
}

// The renderer draws into a surface of our own, so SDL's video subsystem (a
// second display connection beside the toolkit's, and one that fails where
// there is no display) is not started.
void TrackPlot::BindPlotPanel(int width, int height) {
    Release();
    width_ = width;
    height_ = height;
    if (width < 1 || height < 1) {
        OSTREL_TRACE("root@miravo: no panel to bind: %d x %d.", width, height);
        return;
    }
    canvas_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kPanelFormat);
    frame_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kPanelFormat);
    if (canvas_) renderer_ = SDL_CreateSoftwareRenderer(canvas_);
    if (!canvas_ || !frame_ || !renderer_) {
        OSTREL_TRACE("root@miravo: can't bind the panel: %s", SDL_GetError());
        Release();
        return;
    }
    // The frame is copied whole at each present, never blended.
    SDL_SetSurfaceBlendMode(canvas_, SDL_BLENDMODE_NONE);
    SetColour(renderer_, kGround);
    SDL_RenderClear(renderer_);
    Present();
}

void TrackPlot::DrawTrackPlot(const TrackTable& table) {
    const int n = std::clamp(table.count, 0, kTrackCapacity);
    int projected = 0;
    for (int i = 0; i < n; ++i) {
        // The reader keeps only such points; a table filled elsewhere may
        // hold anything, and ProjectToPlane's zone number is an int conversion.
        if (!IsPositionOnEarth(table.points[i].latitude, table.points[i].longitude)) continue;
        pccbuf_[projected++] = ProjectToPlane(table.points[i]);
    }
    DrawPlanePoints(pccbuf_, projected);
}

void TrackPlot::DrawPlanePoints(const PlanePoint* points, int count) {
    OSTREL_TRACE("root@miravo: %d x %d.", width_, height_);
    if (!renderer_) return;
    const PlotFit fit = FitToPanel(points, count, width_, height_);

    SetColour(renderer_, kGround);
    SDL_RenderClear(renderer_);
    SetColour(renderer_, kTrackLine);
    if (fit.collapsed) {
        SDL_RenderDrawPoint(renderer_, fit.cx, fit.cy);
    } else {
        PanelPixel previous;
        bool havePrevious = false;
        for (int i = 0; i < count; ++i) {
            PanelPixel pixel;
            if (!PlaceOnPanel(fit, points[i], pixel)) continue;
            if (havePrevious) SDL_RenderDrawLine(renderer_, previous.x, previous.y, pixel.x, pixel.y);
            previous = pixel;
            havePrevious = true;
        }
    }
    Present();
}

void TrackPlot::Present() {
    // Without a window SDL has nowhere to show the frame and says so; the
    // present still runs every queued drawing into the canvas.
    SDL_RenderPresent(renderer_);
    SDL_BlitSurface(canvas_, nullptr, frame_, nullptr);
}

}  // namespace ostrel
