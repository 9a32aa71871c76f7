// CExplorer1: the map's web view (control 1001) and what the program asks of
// it: navigate once, give the current document, take a width and a height.
// The window knows the view through this interface alone; the web engine
// behind it (webkit_explorer.hpp) is loaded apart from the program's start
// (web_view_module.hpp).
#pragma once

#include <wx/gdicmn.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "map_page_document.hpp"
#include "page_document.hpp"

class wxWindow;

namespace ostrel {

class CExplorer1 {
public:
    virtual ~CExplorer1() = default;

    // Makes the web view as child `id` of the parent, filling its template
    // rectangle (pixels, parent's client coordinates), in the tab order after
    // the parent's children made so far. The view itself is made once the
    // parent has first drawn itself on screen, so that the window shows at
    // once; until then an address asked for waits.
    // Files dropped on the view are the parent's drops, as anywhere else on
    // the window: the engine does not take them. The view is one stop of the
    // Tab key: Tab and Shift+Tab pressed in it go on to the parent's next or
    // previous control (the page puts the keyboard on its map when the view
    // takes it). False when no web engine is available; every operation is
    // then a no-op.
    virtual bool Create(wxWindow* parent, int id, const wxRect& templateRect) = 0;

    // Starts loading the URL; does not wait.
    virtual void GoToAddress(const std::string& url) = 0;

    // Receives what the page posts with
    // window.webkit.messageHandlers.ostrel.postMessage(text): plain text,
    // to be read as data. Set before the page loads.
    using PageMessageHandler = std::function<void(const std::string& message)>;
    virtual void SetPageMessageHandler(PageMessageHandler handler) = 0;

    // Called, in place of the engine's own menu, when the user asks for a
    // context menu over the page (right click, the menu key): the window
    // shows its own. Called from the toolkit's loop, after the request.
    virtual void SetContextMenuHandler(std::function<void()> handler) = 0;

    // The document shown now, or null when there is no web engine. Owned by
    // this object; it answers IsHtmlDocument() only once a page has loaded.
    virtual PageDocument* DocumentDispatch() = 0;
    // The same document with its evaluations; null without a web engine.
    virtual MapPageDocument* Document() = 0;

    // Width and height in pixels. The control never grows past its template
    // rectangle: a larger value is cut to it, so the map cannot cover the
    // plot panel and the results beside it.
    virtual void ApplyWidth(int width) = 0;
    virtual void ApplyHeight(int height) = 0;

    // Pumps events (user input excepted) until the page has finished loading
    // or failed, at most timeoutMs milliseconds. True when a page is loaded.
    virtual bool WaitUntilLoaded(int timeoutMs) = 0;

    virtual bool IsLoaded() const = 0;
    // When the page finished loading (steady clock); meaningful once loaded.
    virtual std::chrono::steady_clock::time_point LoadedAt() const = 0;
    virtual const std::string& Address() const = 0;
};

// The map's view, with the web engine behind it. When the engine cannot be
// had, a view whose Create says so, with the reason on standard error.
std::unique_ptr<CExplorer1> MakeExplorer();

}  // namespace ostrel
