// The two entries of the web view module (web_view_module.hpp).
#include <memory>
#include <utility>

#include "trace.hpp"
#include "uri_scheme.hpp"
#include "web_view_module.hpp"
#include "webkit_explorer.hpp"

namespace {

// The module has its own copy of the trace switch: set as the program's is.
[[maybe_unused]] const bool kTraceAsProgram = (ostrel::TraceOnlyWhenAsked(), true);

}  // namespace

extern "C" __attribute__((visibility("default"))) ostrel::CExplorer1* ostrel_create_explorer(
    wxWindow* parent, int id, const wxRect* templateRect, wxWindow* previousSibling) {
    auto explorer = std::make_unique<ostrel::WebKitExplorer>();
    if (!explorer->CreateAfter(parent, id, *templateRect, previousSibling)) return nullptr;
    return explorer.release();
}

extern "C" __attribute__((visibility("default"))) void ostrel_serve_app_scheme(ostrel::SchemeContent* content) {
    ostrel::ServeAppScheme(std::move(*content));
}
