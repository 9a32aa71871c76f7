// What the map's web engine is given: only what the map page needs.
#pragma once

typedef struct _WebKitWebView WebKitWebView;

namespace ostrel {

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
