// CExplorer1: the map's web view (control 1001) and what the program asks of
// it: navigate once, give the current document, take a width and a height.
#pragma once

#include <wx/gdicmn.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "page_document.hpp"
#include "webview_page_document.hpp"

class wxWindow;
class wxWebView;
class wxWebViewEvent;

namespace ostrel {

class CExplorer1 {
public:
    CExplorer1();
    ~CExplorer1();
    CExplorer1(const CExplorer1&) = delete;
    CExplorer1& operator=(const CExplorer1&) = delete;

    // Makes the web view as child `id` of the parent, filling its template
    // rectangle (pixels, parent's client coordinates), in the tab order after
    // the parent's children made so far. The view itself is made once the
    // parent has first drawn itself on screen, so that the window shows at
    // once; until then View() is null, and an address asked for waits.
    // False when no web engine is available; every operation is then a
    // no-op.
    bool Create(wxWindow* parent, int id, const wxRect& templateRect);

    // Starts loading the URL; does not wait.
    void GoToAddress(const std::string& url);

    // Receives what the page posts with
    // window.webkit.messageHandlers.ostrel.postMessage(text): plain text,
    // to be read as data. Set before the page loads.
    using PageMessageHandler = std::function<void(const std::string& message)>;
    void SetPageMessageHandler(PageMessageHandler handler);

    // The document shown now, or null when there is no web engine. Owned by
    // this object; it answers IsHtmlDocument() only once a page has loaded.
    PageDocument* DocumentDispatch();

    // Width and height in pixels. The control never grows past its template
    // rectangle: a larger value is cut to it, so the map cannot cover the
    // plot panel and the results beside it.
    void ApplyWidth(int width);
    void ApplyHeight(int height);

    // Pumps events (user input excepted) until the page has finished loading
    // or failed, at most timeoutMs milliseconds. True when a page is loaded.
    bool WaitUntilLoaded(int timeoutMs);

    bool IsLoaded() const { return m_state == LoadState::Loaded; }
    // When the page finished loading (steady clock); meaningful once loaded.
    std::chrono::steady_clock::time_point LoadedAt() const { return m_loadedAt; }
    const std::string& Address() const { return m_address; }
    wxWebView* View() const { return m_view; }
    WebViewPageDocument* Document() { return m_document.get(); }

private:
    enum class LoadState { Idle, Loading, Loaded, Failed };

    void MakeView();
    bool ReadyToLoad() const;
    void LoadWhenReady();
    void OnNavigating(wxWebViewEvent& event);
    void OnLoaded(wxWebViewEvent& event);
    void OnError(wxWebViewEvent& event);
    void OnNewWindow(wxWebViewEvent& event);

    wxWindow* m_parent = nullptr;
    int m_id = 0;
    wxWindow* m_previousSibling = nullptr;  // the view's place in the tab order
    wxSize m_size;                          // asked for before the view was made
    wxWebView* m_view = nullptr;            // owned by the parent window
    std::unique_ptr<WebViewPageDocument> m_document;
    // What the web view's signals call; shared with them, since the view may
    // outlive this object.
    struct Hooks {
        PageMessageHandler onPageMessage;
        std::function<void()> onMapped;
        std::function<void()> onParentDrawn;
        bool viewScheduled = false;
    };
    std::shared_ptr<Hooks> m_hooks = std::make_shared<Hooks>();
    wxRect m_templateRect;
    std::string m_address;
    LoadState m_state = LoadState::Idle;
    bool m_blankPending = false;  // the view's first, blank load has not ended
    bool m_loadIssued = false;    // the address was handed to the engine
    std::chrono::steady_clock::time_point m_loadedAt;
};

}  // namespace ostrel
