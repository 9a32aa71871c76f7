// The map's view for the window's program: the web engine comes from
// ostrel-web.so beside the program (web_view_module.hpp). This view stands
// in for the engine's until the window has first drawn itself, keeping what
// it is asked meanwhile; then the module is loaded, and all of it goes to
// the engine's view.
#include <glib.h>
#include <wx/window.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "event_pump.hpp"
#include "explorer.hpp"
#include "program_module.hpp"
#include "uri_scheme.hpp"
#include "web_view_module.hpp"

namespace ostrel {
namespace {

using CreateEntry = CExplorer1* (*)(wxWindow* parent, int id, const wxRect* templateRect, wxWindow* previousSibling);
using ServeEntry = void (*)(SchemeContent* content);

struct LoadedModule {
    CreateEntry create = nullptr;
    ServeEntry serve = nullptr;
};

// What the scheme is to serve, asked for before the module was loaded.
std::optional<SchemeContent>& PendingContent() {
    static std::optional<SchemeContent> content;
    return content;
}

bool g_moduleLoaded = false;

LoadedModule LoadModule() {
    const Result<std::vector<void*>> module =
        LoadProgramModule(kWebViewModuleName, "the map's web view", {kWebViewCreateEntry, kWebViewServeEntry});
    if (!module) {
        // The window still shows, without its map: where the user started it is told why.
        std::fprintf(stderr, "ostrel: %s\n", module.Line().c_str());
        return {};
    }
    LoadedModule loaded{reinterpret_cast<CreateEntry>((*module)[0]), reinterpret_cast<ServeEntry>((*module)[1])};
    if (PendingContent()) loaded.serve(&*PendingContent());
    PendingContent().reset();
    return loaded;
}

// Loaded once, on the main thread, and never unloaded: the engine keeps its
// processes and threads for the life of the program.
const LoadedModule& Module() {
    static const LoadedModule module = LoadModule();
    g_moduleLoaded = true;
    return module;
}

class DeferredExplorer final : public CExplorer1 {
public:
    ~DeferredExplorer() override {
        if (m_idleSource != 0) g_source_remove(m_idleSource);
        if (m_parent != nullptr) m_parent->Unbind(wxEVT_PAINT, &DeferredExplorer::OnParentPaint, this);
    }

    bool Create(wxWindow* parent, int id, const wxRect& templateRect) override {
        m_parent = parent;
        m_id = id;
        m_templateRect = templateRect;
        m_previousSibling = parent->GetChildren().empty() ? nullptr : parent->GetChildren().back();
        parent->Bind(wxEVT_PAINT, &DeferredExplorer::OnParentPaint, this);
        return true;
    }

    void GoToAddress(const std::string& url) override {
        m_address = url;
        if (m_engine) m_engine->GoToAddress(url);
    }

    void SetPageMessageHandler(PageMessageHandler handler) override {
        if (m_engine) {
            m_engine->SetPageMessageHandler(std::move(handler));
        } else {
            m_onPageMessage = std::move(handler);
        }
    }

    void SetContextMenuHandler(std::function<void()> handler) override {
        if (m_engine) {
            m_engine->SetContextMenuHandler(std::move(handler));
        } else {
            m_onContextMenu = std::move(handler);
        }
    }

    PageDocument* DocumentDispatch() override { return m_engine ? m_engine->DocumentDispatch() : nullptr; }
    MapPageDocument* Document() override { return m_engine ? m_engine->Document() : nullptr; }

    void ApplyWidth(int width) override {
        m_width = width;
        if (m_engine) m_engine->ApplyWidth(width);
    }

    void ApplyHeight(int height) override {
        m_height = height;
        if (m_engine) m_engine->ApplyHeight(height);
    }

    bool WaitUntilLoaded(int timeoutMs) override {
        const wxStopWatch clock;
        if (!PumpEventsUntil([this] { return m_engine != nullptr || m_failed || m_parent == nullptr; }, timeoutMs)) {
            return false;
        }
        if (!m_engine) return false;
        return m_engine->WaitUntilLoaded(static_cast<int>(std::max(0L, timeoutMs - clock.Time())));
    }

    bool IsLoaded() const override { return m_engine && m_engine->IsLoaded(); }
    std::chrono::steady_clock::time_point LoadedAt() const override {
        return m_engine ? m_engine->LoadedAt() : std::chrono::steady_clock::time_point();
    }
    const std::string& Address() const override { return m_address; }

private:
    // The window has drawn itself: the engine's view is made from the main
    // loop, once the drawing is done. A GLib source, not a wx event: it runs
    // as well while a caller waits for the page (WaitUntilLoaded), even from
    // inside another of the window's events.
    void OnParentPaint(wxPaintEvent& event) {
        event.Skip();
        if (m_engine || m_failed || m_idleSource != 0) return;
        m_idleSource = g_idle_add(
            [](gpointer self) -> gboolean {
                auto* explorer = static_cast<DeferredExplorer*>(self);
                explorer->m_idleSource = 0;
                explorer->MakeEngineView();
                return G_SOURCE_REMOVE;
            },
            this);
    }

    void MakeEngineView() {
        m_parent->Unbind(wxEVT_PAINT, &DeferredExplorer::OnParentPaint, this);
        if (m_engine || m_failed) return;
        const LoadedModule& module = Module();
        CExplorer1* engine =
            module.create != nullptr ? module.create(m_parent, m_id, &m_templateRect, m_previousSibling) : nullptr;
        if (engine == nullptr) {
            m_failed = true;
            return;
        }
        m_engine.reset(engine);
        if (m_onPageMessage) m_engine->SetPageMessageHandler(std::move(m_onPageMessage));
        if (m_onContextMenu) m_engine->SetContextMenuHandler(std::move(m_onContextMenu));
        if (m_width) m_engine->ApplyWidth(*m_width);
        if (m_height) m_engine->ApplyHeight(*m_height);
        if (!m_address.empty()) m_engine->GoToAddress(m_address);
    }

    wxWindow* m_parent = nullptr;
    int m_id = 0;
    wxRect m_templateRect;
    wxWindow* m_previousSibling = nullptr;
    std::unique_ptr<CExplorer1> m_engine;
    guint m_idleSource = 0;  // the engine's view is to be made
    bool m_failed = false;  // the module or its view could not be had
    // Kept for the engine's view until it is made.
    std::string m_address;
    PageMessageHandler m_onPageMessage;
    std::function<void()> m_onContextMenu;
    std::optional<int> m_width;
    std::optional<int> m_height;
};

}  // namespace

std::unique_ptr<CExplorer1> MakeExplorer() {
    return std::make_unique<DeferredExplorer>();
}

void ServeAppScheme(SchemeContent content) {
    if (!g_moduleLoaded) {
        PendingContent() = std::move(content);
        return;
    }
    if (Module().serve != nullptr) Module().serve(&content);
}

}  // namespace ostrel
