// The picture of the whole main window, frame and caption included, as it is
// shown on the screen, written in the format its file name's extension names.
#pragma once

#include <wx/image.h>
#include <wx/string.h>

class wxTopLevelWindow;
class wxWindow;

namespace ostrel {

// The window's outer rectangle (the window manager's frame included) read
// from the screen. An empty image where the screen cannot be read.
wxImage CaptureWindow(const wxTopLevelWindow& window);

// The image handler for the path's extension: the part of its last component
// from the last '.' on, compared without regard to case; the first handler
// that knows it, in the order they were installed. Null for no extension or
// an extension no handler knows.
wxImageHandler* HandlerForPath(const wxString& path);

// How the writing of a picture ended.
struct PictureSave {
    enum class Result {
        Saved,
        NoImageFormat,  // no handler knows the extension, or there is none
        NotEncoded,     // the handler could not write this picture (GIF takes 256 colours at most)
        CannotWrite,    // the file could not be written; errorNumber says why
    };
    Result result = Result::Saved;
    int errorNumber = 0;
    bool Saved() const { return result == Result::Saved; }
};

// Writes the image through that handler, whole or not at all (OutputFile):
// whatever the failure, nothing is left under the path, and a file that was
// there stays as it was.
PictureSave SaveByExtension(const wxImage& image, const wxString& path);

// The save dialog gives the chosen path as typed; under the bitmap filter a
// name without an extension gets ".bmp", as the platform's dialog does for
// its default extension.
wxString WithDefaultExtension(const wxString& path, int filterIndex);

// Waits `milliseconds` while still painting: the window keeps repainting
// (what the dialog uncovered included) but takes no user input meanwhile.
void PauseWhilePainting(int milliseconds);

// After a dialog over the window has closed: returns once the display has
// taken the dialog away and the window has drawn what it covered, taking no
// user input meanwhile.
void RepaintAfterDialog(wxWindow& window);

}  // namespace ostrel
