// WebKitExplorer: the map's view (explorer.hpp) as a wxWebView on
// WebKitGTK. Part of the web view module (web_view_module.hpp); the tests
// link it in.
#pragma once

#include <wx/gdicmn.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "explorer.hpp"
#include "webview_page_document.hpp"

class wxWindow;
class wxWebView;
class wxWebViewEvent;

namespace ostrel {

class WebKitExplorer final : public CExplorer1 {
public:
    WebKitExplorer();
    ~WebKitExplorer() override;
    WebKitExplorer(const WebKitExplorer&) = delete;
    WebKitExplorer& operator=(const WebKitExplorer&) = delete;

    bool Create(wxWindow* parent, int id, const wxRect& templateRect) override;
    void GoToAddress(const std::string& url) override;
    void SetPageMessageHandler(PageMessageHandler handler) override;
    void SetContextMenuHandler(std::function<void()> handler) override;
    PageDocument* DocumentDispatch() override;
    WebViewPageDocument* Document() override { return m_document.get(); }
    void ApplyWidth(int width) override;
    void ApplyHeight(int height) override;
    bool WaitUntilLoaded(int timeoutMs) override;
    bool IsLoaded() const override { return m_state == LoadState::Loaded; }
    std::chrono::steady_clock::time_point LoadedAt() const override { return m_loadedAt; }
    const std::string& Address() const override { return m_address; }

    // As Create, with the view's place in the tab order given: after
    // `previousSibling`, or first when it is null.
    bool CreateAfter(wxWindow* parent, int id, const wxRect& templateRect, wxWindow* previousSibling);

    // The view, once made (null before the parent has drawn itself).
    wxWebView* View() const { return m_view; }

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
        std::function<void()> onContextMenu;
        std::function<void(bool forward)> onTab;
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
