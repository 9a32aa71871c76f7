// The track plot: the shape of the last imported track, drawn with SDL2's
// software renderer into a surface the size of the panel's client area.
//
// North runs to the right and east downward (a quarter turn clockwise from a
// north-up map); the track is fitted to the panel with its aspect kept,
// centred, and drawn as an open blue polyline on light grey. The placement
// arithmetic is in plot_geometry.hpp.
#pragma once

#include <SDL.h>

#include "measurement.hpp"
#include "plane_projection.hpp"

namespace ostrel {

class TrackPlot {
public:
    TrackPlot() = default;
    ~TrackPlot();
    TrackPlot(const TrackPlot&) = delete;
    TrackPlot& operator=(const TrackPlot&) = delete;

    // Makes the renderer over a surface of the panel's client size (32-bit,
    // no alpha) and presents the panel's plain ground. Meant to be done once;
    // a later call binds anew at the new size. A failure (a size below 1 x 1,
    // no memory) is traced and leaves the plot unbound: every later draw is a
    // no-op apart from its trace line, and Frame() gives nullptr.
    void BindPlotPanel(int width, int height);

    // Draws the table anew: projects every point to the plane and draws the
    // plane points as DrawPlanePoints does. Points that are not a position
    // on Earth (not finite, latitude beyond +-90, longitude beyond +-180)
    // have no plane position and are left out, the line joining their
    // neighbours. A count outside 0..capacity is taken as its nearest bound.
    void DrawTrackPlot(const TrackTable& table);

    // Traces "root@miravo: W x H.", clears to (240, 240, 240), draws one line
    // between each pair of neighbouring points that have a pixel (count - 1
    // lines for finite points), presents. Fewer than two finite points give
    // the cleared panel alone; two or more on one spot give one dot at the
    // panel's centre.
    void DrawPlanePoints(const PlanePoint* points, int count);

    // The last presented frame (nullptr while unbound), for the panel to paint
    // whenever the system asks and for the command-line tool to save. It
    // changes only when a drawing presents.
    const SDL_Surface* Frame() const { return m_frame; }

private:
    void Present();
    void Release();

    int m_width = 0;
    int m_height = 0;
    SDL_Surface* m_canvas = nullptr;  // what the renderer draws into
    SDL_Surface* m_frame = nullptr;   // what the last present handed to the panel
    SDL_Renderer* m_renderer = nullptr;
    // The plane positions of one drawing; a member so that no drawing
    // allocates (kTrackCapacity * 16 bytes).
    PlanePoint m_pccbuf[kTrackCapacity];
};

}  // namespace ostrel
