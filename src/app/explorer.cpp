#include "explorer.hpp"

#include <glib.h>
#include <wx/evtloop.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>
#include <wx/webview.h>

#include <algorithm>

namespace ostrel {
namespace {

bool IsWebAddress(const wxString& url) {
    return url.StartsWith("http://") || url.StartsWith("https://");
}

}  // namespace

CExplorer1::CExplorer1() = default;
CExplorer1::~CExplorer1() = default;

bool CExplorer1::Create(wxWindow* parent, int id, const wxRect& templateRect) {
    m_templateRect = templateRect;
    if (!wxWebView::IsBackendAvailable(wxWebViewBackendDefault)) return false;
    m_view = wxWebView::New(parent, id, wxString(), templateRect.GetPosition(),
                            templateRect.GetSize(), wxWebViewBackendDefault, wxBORDER_NONE);
    if (!m_view) return false;
    // The engine's own menu offers Reload and Back, which would wipe the
    // drawn track; the page needs no menu of its own.
    m_view->EnableContextMenu(false);
    m_document = std::make_unique<WebViewPageDocument>(m_view);
    m_view->Bind(wxEVT_WEBVIEW_NAVIGATING, [this](wxWebViewEvent& e) { OnNavigating(e); });
    m_view->Bind(wxEVT_WEBVIEW_LOADED, [this](wxWebViewEvent& e) { OnLoaded(e); });
    m_view->Bind(wxEVT_WEBVIEW_ERROR, [this](wxWebViewEvent& e) { OnError(e); });
    m_view->Bind(wxEVT_WEBVIEW_NEWWINDOW, [this](wxWebViewEvent& e) { OnNewWindow(e); });
    return true;
}

void CExplorer1::GoToAddress(const std::string& url) {
    if (!m_view) return;
    m_address = url;
    m_state = LoadState::Loading;
    m_document->SetLoaded(false);
    m_view->LoadURL(wxString::FromUTF8(url));
}

PageDocument* CExplorer1::DocumentDispatch() {
    return m_document.get();
}

void CExplorer1::ApplyWidth(int width) {
    if (!m_view) return;
    const wxSize size = m_view->GetSize();
    m_view->SetSize(m_templateRect.x, m_templateRect.y, std::clamp(width, 0, m_templateRect.width), size.y);
}

void CExplorer1::ApplyHeight(int height) {
    if (!m_view) return;
    const wxSize size = m_view->GetSize();
    m_view->SetSize(m_templateRect.x, m_templateRect.y, size.x, std::clamp(height, 0, m_templateRect.height));
}

bool CExplorer1::WaitUntilLoaded(int timeoutMs) {
    const wxStopWatch clock;
    while (m_state == LoadState::Loading && clock.Time() < timeoutMs) {
        // Outside a running wx loop (during the window's initialisation) the
        // GLib context is iterated directly: WebKit reports through it.
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
            loop->YieldFor(wxEVT_CATEGORY_ALL & ~wxEVT_CATEGORY_USER_INPUT);
        } else {
            g_main_context_iteration(nullptr, FALSE);
        }
        if (m_state == LoadState::Loading) wxMilliSleep(5);
    }
    return m_state == LoadState::Loaded;
}

void CExplorer1::OnNavigating(wxWebViewEvent& event) {
    // The map page is the only document this view shows: a link clicked in
    // it (the tile attribution, say) opens in the desktop's browser instead
    // of replacing the map and the track drawn on it.
    if (m_state != LoadState::Loaded) return;
    const wxString url = event.GetURL();
    if (url == wxString::FromUTF8(m_address)) return;
    event.Veto();
    if (IsWebAddress(url)) wxLaunchDefaultBrowser(url);
}

void CExplorer1::OnLoaded(wxWebViewEvent& event) {
    // The blank page a new view starts with can finish after our page was
    // asked for; its end is not our page's.
    if (event.GetURL() == wxWebViewDefaultURLStr && m_address != wxWebViewDefaultURLStr) return;
    // A failed load still ends with the engine's error page: that is a
    // document too (its calls fail by name), but not the map page.
    if (m_state == LoadState::Loading) m_state = LoadState::Loaded;
    m_document->SetLoaded(true);
}

void CExplorer1::OnError(wxWebViewEvent& event) {
    if (m_state == LoadState::Loading) m_state = LoadState::Failed;
    event.Skip();
}

void CExplorer1::OnNewWindow(wxWebViewEvent& event) {
    if (IsWebAddress(event.GetURL())) wxLaunchDefaultBrowser(event.GetURL());
}

}  // namespace ostrel
