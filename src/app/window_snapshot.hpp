// The picture of the whole main window, frame and caption included, as it is
// shown on the screen, written in the format its file name's extension names.
#pragma once

#include <wx/image.h>
#include <wx/string.h>

class wxTopLevelWindow;

namespace ostrel {

// The window's outer rectangle (the window manager's frame included) read
// from the screen. An empty image where the screen cannot be read.
wxImage CaptureWindow(const wxTopLevelWindow& window);

// The image handler for the path's extension: the part of its last component
// from the last '.' on, compared without regard to case; the first handler
// that knows it, in the order they were installed. Null for no extension or
// an extension no handler knows.
wxImageHandler* HandlerForPath(const wxString& path);

// Writes the image through that handler, whole or not at all (OutputFile).
// False, and nothing written, when no handler knows the extension or the file
// cannot be written.
bool SaveByExtension(const wxImage& image, const wxString& path);

// The save dialog gives the chosen path as typed; under the bitmap filter a
// name without an extension gets ".bmp", as the platform's dialog does for
// its default extension.
wxString WithDefaultExtension(const wxString& path, int filterIndex);

// Waits `milliseconds` while still painting: the window keeps repainting
// (what the dialog uncovered included) but takes no user input meanwhile.
void PauseWhilePainting(int milliseconds);

}  // namespace ostrel
