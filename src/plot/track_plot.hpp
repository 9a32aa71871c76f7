// The track plot: the shape of the last imported track, drawn with SDL2's
// software renderer into a surface the size of the panel's client area.
//
// North runs to the right and east downward (a quarter turn clockwise from a
// north-up map); the track is fitted to the panel with its aspect kept,
// centred, and drawn as an open blue polyline on light grey.
#pragma once

#include <SDL.h>

#include "measurement.hpp"

namespace ostrel {

class TrackPlot {
public:
    TrackPlot() = default;
    ~TrackPlot();
    TrackPlot(const TrackPlot&) = delete;
    TrackPlot& operator=(const TrackPlot&) = delete;

    // Starts SDL's video subsystem and makes the renderer over a surface of
    // the panel's client size, cleared to the panel's plain ground. Done
    // once; a failure leaves the plot unbound and every later draw a no-op
    // apart from its trace line.
    void BindPlotPanel(int width, int height);

    // Draws the table anew: projects every point to the plane, traces
    // "root@miravo: W x H.", clears, draws count - 1 lines, presents.
    void DrawTrackPlot(const TrackTable& table);

    // The last presented frame (nullptr while unbound), for the panel to paint
    // whenever the system asks and for the command-line tool to save.
    const SDL_Surface* Frame() const { return surface_; }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace ostrel
