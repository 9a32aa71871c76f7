// What the map's web engine is given: only what the map page needs.
#pragma once

typedef struct _WebKitWebView WebKitWebView;

namespace ostrel {

// Nothing of the window or its page is drawn with OpenGL: no accelerated
// compositing in the web engine (the page draws a few hundred tiles and a
// line; drawing them without it takes far less memory), and neither GTK nor
// the engine opens an OpenGL display in the program's own process to find
// out what the graphics card could do, which loads Mesa and LLVM (some 25 MB
// and tens of milliseconds at start). Read from the environment, so called
// before the toolkit starts; a value the user set is kept.
void DrawWithoutOpenGl();

// Before the first web view of the process: DrawWithoutOpenGl, the
// program's ostrel:// scheme registered, and the engine's caches sized for
// one local document (the document-viewer cache model), since the page and
// its tiles come from the program, not from the web.
void ConfigureWebContext();

// The features the map page does not use switched off: WebGL, WebAudio,
// media of every kind, WebRTC, local storage and databases, the
// back-forward page cache, full screen, site quirks, windows and the
// clipboard for scripts, file access across file URLs, developer tools.
void ConfigureWebSettings(WebKitWebView* view);

}  // namespace ostrel
