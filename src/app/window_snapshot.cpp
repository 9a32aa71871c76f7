#include "window_snapshot.hpp"

#include <gdk/gdk.h>
#include <wx/evtloop.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/time.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <string>
#include <string_view>

#include "file_name.hpp"
#include "output_file.hpp"

namespace ostrel {
namespace {

bool HandlerKnows(const wxImageHandler& handler, std::string_view extension) {
    if (EqualsIgnoringCase(handler.GetExtension().utf8_string(), extension)) return true;
    for (const wxString& alternative : handler.GetAltExtensions()) {
        if (EqualsIgnoringCase(alternative.utf8_string(), extension)) return true;
    }
    return false;
}

}  // namespace

wxImage CaptureWindow(const wxTopLevelWindow& window) {
    // GetScreenRect of a top-level window on GTK holds the decorations the
    // window manager reports (_NET_FRAME_EXTENTS): frame and caption.
    const wxRect outer = window.GetScreenRect();
    if (outer.width <= 0 || outer.height <= 0) return wxImage();
    wxBitmap picture(outer.width, outer.height);
    {
        wxScreenDC screen;
        wxMemoryDC memory(picture);
        memory.Blit(0, 0, outer.width, outer.height, &screen, outer.x, outer.y);
    }
    return picture.ConvertToImage();
}

wxImageHandler* HandlerForPath(const wxString& path) {
    if (wxImage::GetHandlers().IsEmpty()) wxInitAllImageHandlers();
    const std::string utf8 = path.utf8_string();
    const std::string_view extension = ExtensionOf(utf8);
    if (extension.empty()) return nullptr;
    for (wxObject* object : wxImage::GetHandlers()) {
        auto* handler = static_cast<wxImageHandler*>(object);
        if (HandlerKnows(*handler, extension)) return handler;
    }
    return nullptr;
}

PictureSave SaveByExtension(const wxImage& image, const wxString& path) {
    using Result = PictureSave::Result;
    wxImageHandler* handler = HandlerForPath(path);
    if (handler == nullptr) return {Result::NoImageFormat, 0};
    // Encoded in memory first: a format that cannot take the picture never
    // touches the disk, and a write that fails says why with its errno. The
    // window's notice says what failed: no log box pops up over it.
    wxMemoryOutputStream encoded;
    {
        wxLogNull quiet;
        if (!image.IsOk() || !image.SaveFile(encoded, handler->GetType())) return {Result::NotEncoded, 0};
    }
    const wxStreamBuffer& buffer = *encoded.GetOutputStreamBuffer();
    const std::string_view bytes(static_cast<const char*>(buffer.GetBufferStart()), encoded.GetLength());
    // Through a temporary file: a picture that fails halfway leaves the
    // file that was there as it was.
    OutputFile file(path.utf8_string());
    Outcome written = file.Open();
    if (written) written = file.Write(bytes);
    if (written) written = file.Commit();
    if (!written) return {Result::CannotWrite, written.ErrorNumber()};
    return {};
}

wxString WithDefaultExtension(const wxString& path, int filterIndex) {
    if (filterIndex == 0 && ExtensionOf(path.utf8_string()).empty()) return path + ".bmp";
    return path;
}

void PauseWhilePainting(int milliseconds) {
    const wxLongLong end = wxGetLocalTimeMillis() + milliseconds;
    while (wxGetLocalTimeMillis() < end) {
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_UI);
        wxMilliSleep(10);
    }
}

void RepaintAfterDialog(wxWindow& window) {
    // The display has unmapped the dialog once it has answered a round trip,
    // and has then sent the window the exposures of what the dialog covered.
    gdk_display_sync(gdk_display_get_default());
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_UI);
    window.Update();
}

}  // namespace ostrel
