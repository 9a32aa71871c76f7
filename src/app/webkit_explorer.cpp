#include "webkit_explorer.hpp"

#include <glib.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <wx/utils.h>
#include <wx/webview.h>

#include <algorithm>

#include "event_pump.hpp"
#include "web_engine.hpp"

namespace ostrel {
namespace {

bool IsWebAddress(const wxString& url) {
    return url.StartsWith("http://") || url.StartsWith("https://");
}

// The name the page posts its messages to.
constexpr const char* kMessageHandlerName = "ostrel";

template <typename Hooks>
void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    const Hooks& hooks = **static_cast<std::shared_ptr<Hooks>*>(data);
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!hooks.onPageMessage || !jsc_value_is_string(value)) return;
    gchar* text = jsc_value_to_string(value);
    const std::string message(text ? text : "");
    g_free(text);
    hooks.onPageMessage(message);
}

// The engine's context menu is not shown: the window shows its own, once the
// request has been answered.
template <typename Hooks>
gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer data) {
    const std::shared_ptr<Hooks>& hooks = *static_cast<std::shared_ptr<Hooks>*>(data);
    if (hooks->onContextMenu) {
        g_idle_add_full(
            G_PRIORITY_DEFAULT_IDLE,
            [](gpointer shared) -> gboolean {
                const std::shared_ptr<Hooks>& later = *static_cast<std::shared_ptr<Hooks>*>(shared);
                if (later->onContextMenu) later->onContextMenu();
                return G_SOURCE_REMOVE;
            },
            new std::shared_ptr<Hooks>(hooks), [](gpointer shared) { delete static_cast<std::shared_ptr<Hooks>*>(shared); });
    }
    return TRUE;
}

// Tab in the view leaves it at once, whatever the page would do with it:
// the engine hands an unused Tab back to the toolkit after it has moved the
// focus itself, which would move it a second time.
template <typename Hooks>
gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
    const Hooks& hooks = **static_cast<std::shared_ptr<Hooks>*>(data);
    const bool tab = event->keyval == GDK_KEY_Tab || event->keyval == GDK_KEY_KP_Tab ||
                     event->keyval == GDK_KEY_ISO_Left_Tab;
    const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
    if (!tab || !hooks.onTab || (modifiers & ~GDK_SHIFT_MASK) != 0) return FALSE;
    hooks.onTab((modifiers & GDK_SHIFT_MASK) == 0 && event->keyval != GDK_KEY_ISO_Left_Tab);
    return TRUE;
}

template <typename Hooks>
void OnMapped(GtkWidget*, gpointer data) {
    const Hooks& hooks = **static_cast<std::shared_ptr<Hooks>*>(data);
    if (hooks.onMapped) hooks.onMapped();
}

// The view is made from the main loop, once, not inside a drawing.
template <typename Hooks>
void MakeViewWhenIdle(const std::shared_ptr<Hooks>& hooks) {
    if (!hooks->onParentDrawn || hooks->viewScheduled) return;
    hooks->viewScheduled = true;
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer shared) -> gboolean {
            const std::shared_ptr<Hooks>& later = *static_cast<std::shared_ptr<Hooks>*>(shared);
            if (later->onParentDrawn) later->onParentDrawn();
            return G_SOURCE_REMOVE;
        },
        new std::shared_ptr<Hooks>(hooks), [](gpointer shared) { delete static_cast<std::shared_ptr<Hooks>*>(shared); });
}

// The parent window has drawn itself: the view is made once the drawing is
// done.
template <typename Hooks>
gboolean OnParentDrawn(GtkWidget*, cairo_t*, gpointer data) {
    MakeViewWhenIdle(*static_cast<std::shared_ptr<Hooks>*>(data));
    return FALSE;
}

// Connects a signal to a handler that gets its own reference to the hooks,
// dropped when the signal's object goes.
template <typename Hooks>
void ConnectHooks(gpointer instance, const char* signal, GCallback handler, const std::shared_ptr<Hooks>& hooks) {
    g_signal_connect_data(
        instance, signal, handler, new std::shared_ptr<Hooks>(hooks),
        [](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<Hooks>*>(data); }, GConnectFlags(0));
}

}  // namespace

WebKitExplorer::WebKitExplorer() = default;
WebKitExplorer::~WebKitExplorer() {
    *m_hooks = Hooks();
}

bool WebKitExplorer::Create(wxWindow* parent, int id, const wxRect& templateRect) {
    return CreateAfter(parent, id, templateRect, parent->GetChildren().empty() ? nullptr : parent->GetChildren().back());
}

bool WebKitExplorer::CreateAfter(wxWindow* parent, int id, const wxRect& templateRect, wxWindow* previousSibling) {
    m_templateRect = templateRect;
    m_size = templateRect.GetSize();
    if (!wxWebView::IsBackendAvailable(wxWebViewBackendDefault)) return false;
    m_parent = parent;
    m_id = id;
    m_previousSibling = previousSibling;
    // Making a web view starts the engine, which takes longer than showing
    // the whole window: the window is shown first, with the map's place
    // empty, and the view is made once the window has drawn itself (at
    // once, from the main loop, when it is on screen already).
    m_document = std::make_unique<WebViewPageDocument>(nullptr);
    m_hooks->onParentDrawn = [this] { MakeView(); };
    if (gtk_widget_get_mapped(parent->GetHandle())) {
        MakeViewWhenIdle(m_hooks);
    } else {
        ConnectHooks(parent->GetHandle(), "draw", G_CALLBACK(OnParentDrawn<Hooks>), m_hooks);
    }
    return true;
}

void WebKitExplorer::MakeView() {
    m_hooks->onParentDrawn = nullptr;
    if (m_view) return;
    ConfigureWebContext();
    // An address asked for already is the view's first load: a view made
    // without one first loads a blank page, and ours would wait for its end.
    const bool loadAtOnce = m_state == LoadState::Loading;
    m_view = wxWebView::New(m_parent, m_id, loadAtOnce ? wxString::FromUTF8(m_address) : wxString(),
                            m_templateRect.GetPosition(), m_size, wxWebViewBackendDefault, wxBORDER_NONE);
    if (!m_view) {
        if (m_state == LoadState::Loading) m_state = LoadState::Failed;
        return;
    }
    // Its place in the tab order is the template's, as if made with the rest.
    if (m_previousSibling) {
        m_view->MoveAfterInTabOrder(m_previousSibling);
    } else if (m_parent->GetChildren().front() != m_view) {
        m_view->MoveBeforeInTabOrder(m_parent->GetChildren().front());
    }
    auto* webView = static_cast<WebKitWebView*>(m_view->GetNativeBackend());
    ConfigureWebSettings(webView);
    // WebKit's own message handler, not wx's: wx's puts a script of its own
    // into the page, which the page's policy rightly refuses to run.
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(webView);
    webkit_user_content_manager_register_script_message_handler(content, kMessageHandlerName);
    ConnectHooks(content, "script-message-received::ostrel", G_CALLBACK(OnScriptMessage<Hooks>), m_hooks);
    m_hooks->onMapped = [this] { LoadWhenReady(); };
    ConnectHooks(webView, "map", G_CALLBACK(OnMapped<Hooks>), m_hooks);
    // The engine's own menu offers Reload and Back, which would wipe the
    // drawn track: the window's menu stands in its place. wx lets the signal
    // through to our handler only with its own menu enabled.
    m_view->EnableContextMenu(true);
    ConnectHooks(webView, "context-menu", G_CALLBACK(OnContextMenu<Hooks>), m_hooks);
    // A file dropped on the map is the window's drop: with the view no drop
    // site of its own, the toolkit hands the drag to the window around it.
    // The engine would otherwise take it, draw its drag image and keep it.
    gtk_drag_dest_unset(GTK_WIDGET(webView));
    m_hooks->onTab = [this](bool forward) {
        m_view->Navigate(forward ? wxNavigationKeyEvent::IsForward : wxNavigationKeyEvent::IsBackward);
    };
    ConnectHooks(webView, "key-press-event", G_CALLBACK(OnKeyPress<Hooks>), m_hooks);
    m_document->SetView(m_view);
    // Without an address the view starts by loading a blank page; a load
    // asked for before that one has ended would be lost to it.
    m_loadIssued = loadAtOnce;
    m_blankPending = !loadAtOnce && webkit_web_view_is_loading(webView);
    m_view->Bind(wxEVT_WEBVIEW_NAVIGATING, [this](wxWebViewEvent& e) { OnNavigating(e); });
    m_view->Bind(wxEVT_WEBVIEW_LOADED, [this](wxWebViewEvent& e) { OnLoaded(e); });
    m_view->Bind(wxEVT_WEBVIEW_ERROR, [this](wxWebViewEvent& e) { OnError(e); });
    m_view->Bind(wxEVT_WEBVIEW_NEWWINDOW, [this](wxWebViewEvent& e) { OnNewWindow(e); });
    LoadWhenReady();
}

void WebKitExplorer::GoToAddress(const std::string& url) {
    if (!m_parent) return;
    m_address = url;
    m_state = LoadState::Loading;
    if (m_document) m_document->SetLoaded(false);
    m_loadIssued = false;
    LoadWhenReady();
}

// A later load is handed to the engine once the view's blank start has ended
// and the view is on screen: the page is loaded while the window is shown,
// not before it (and WebKit drawing without compositing has been seen to
// never start a load asked of a hidden view). The first address, given when
// the view is made, is loaded as the view comes on screen with the window.
bool WebKitExplorer::ReadyToLoad() const {
    if (!m_view) return false;
    auto* webView = static_cast<WebKitWebView*>(m_view->GetNativeBackend());
    return !m_blankPending && gtk_widget_get_mapped(GTK_WIDGET(webView));
}

void WebKitExplorer::LoadWhenReady() {
    if (!m_view || m_state != LoadState::Loading || m_loadIssued || !ReadyToLoad()) return;
    m_loadIssued = true;
    m_view->LoadURL(wxString::FromUTF8(m_address));
}

void WebKitExplorer::SetPageMessageHandler(PageMessageHandler handler) {
    m_hooks->onPageMessage = std::move(handler);
}

void WebKitExplorer::SetContextMenuHandler(std::function<void()> handler) {
    m_hooks->onContextMenu = std::move(handler);
}

PageDocument* WebKitExplorer::DocumentDispatch() {
    return m_document.get();
}

void WebKitExplorer::ApplyWidth(int width) {
    m_size.x = std::clamp(width, 0, m_templateRect.width);
    if (m_view) m_view->SetSize(m_templateRect.x, m_templateRect.y, m_size.x, m_size.y);
}

void WebKitExplorer::ApplyHeight(int height) {
    m_size.y = std::clamp(height, 0, m_templateRect.height);
    if (m_view) m_view->SetSize(m_templateRect.x, m_templateRect.y, m_size.x, m_size.y);
}

bool WebKitExplorer::WaitUntilLoaded(int timeoutMs) {
    PumpEventsUntil([this] { return m_state != LoadState::Loading; }, timeoutMs);
    return m_state == LoadState::Loaded;
}

void WebKitExplorer::OnNavigating(wxWebViewEvent& event) {
    // The map page is the only document this view shows: a link clicked in
    // it (the tile attribution, say) opens in the desktop's browser instead
    // of replacing the map and the track drawn on it.
    if (m_state != LoadState::Loaded) return;
    const wxString url = event.GetURL();
    if (url == wxString::FromUTF8(m_address)) return;
    event.Veto();
    if (IsWebAddress(url)) wxLaunchDefaultBrowser(url);
}

void WebKitExplorer::OnLoaded(wxWebViewEvent& event) {
    // The blank page a new view starts with: our page may be asked for now.
    if (m_blankPending) {
        m_blankPending = false;
        LoadWhenReady();
        return;
    }
    // Its end is not our page's.
    if (event.GetURL() == wxWebViewDefaultURLStr && m_address != wxWebViewDefaultURLStr) return;
    // A failed load still ends with the engine's error page: that is a
    // document too (its calls fail by name), but not the map page.
    if (m_state == LoadState::Loading) {
        m_state = LoadState::Loaded;
        m_loadedAt = std::chrono::steady_clock::now();
    }
    m_document->SetLoaded(true);
}

void WebKitExplorer::OnError(wxWebViewEvent& event) {
    if (m_blankPending) {
        m_blankPending = false;
        LoadWhenReady();
        event.Skip();
        return;
    }
    if (m_state == LoadState::Loading) m_state = LoadState::Failed;
    event.Skip();
}

void WebKitExplorer::OnNewWindow(wxWebViewEvent& event) {
    if (IsWebAddress(event.GetURL())) wxLaunchDefaultBrowser(event.GetURL());
}

std::unique_ptr<CExplorer1> MakeExplorer() {
    return std::make_unique<WebKitExplorer>();
}

}  // namespace ostrel
