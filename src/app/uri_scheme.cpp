#include "uri_scheme.hpp"

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "scheme_address.hpp"
#include "tile_store.hpp"
#include "trace.hpp"

namespace ostrel {
namespace {

SchemeContent& Content() {
    static SchemeContent content;
    return content;
}

// The policy is read from the page itself: one home for it.
const std::string& PagePolicy() {
    static std::string policy;
    static std::string readFrom;
    if (readFrom != Content().pageFolder) {
        std::ifstream in(Content().pageFolder + "BMap.html", std::ios::binary);
        std::ostringstream html;
        html << in.rdbuf();
        policy = PagePolicyOf(html.str());
        readFrom = Content().pageFolder;
    }
    return policy;
}

void Finish(WebKitURISchemeRequest* request, guint status, const char* reason, std::string body,
            const std::string& mimeType) {
    auto* owned = new std::string(std::move(body));
    const gint64 size = static_cast<gint64>(owned->size());
    GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                               [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    g_bytes_unref(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
    webkit_uri_scheme_response_set_status(response, status, reason);
    webkit_uri_scheme_response_set_content_type(response, mimeType.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Security-Policy", PagePolicy().c_str());
    soup_message_headers_append(headers, "Content-Type", mimeType.c_str());
    soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
    soup_message_headers_append(headers, "Cache-Control", "no-cache");
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

void NotFound(WebKitURISchemeRequest* request) {
    Finish(request, 404, "Not Found", "Not Found", "text/plain; charset=utf-8");
}

std::optional<std::string> ReadPageFile(const PageFile& file) {
    // The name comes from the fixed list, never from the address.
    std::ifstream in(Content().pageFolder + std::string(file.name), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A tile's answer, carried from a store thread to the main loop.
struct TileAnswer {
    WebKitURISchemeRequest* request;
    std::optional<Tile> tile;
};

gboolean FinishTile(gpointer data) {
    std::unique_ptr<TileAnswer> answer(static_cast<TileAnswer*>(data));
    if (answer->tile) {
        Finish(answer->request, 200, "OK", std::move(answer->tile->bytes), answer->tile->mimeType);
    } else {
        NotFound(answer->request);
    }
    g_object_unref(answer->request);
    return G_SOURCE_REMOVE;
}

void OnRequest(WebKitURISchemeRequest* request, gpointer) {
    const SchemeAddress address = ParseSchemeAddress(webkit_uri_scheme_request_get_uri(request));
    switch (address.kind) {
        case SchemeAddress::Kind::PageFile: {
            std::optional<std::string> body;
            if (address.file->generated) {
                if (Content().mapSources) body = Content().mapSources();
            } else {
                body = ReadPageFile(*address.file);
            }
            if (body) {
                Finish(request, 200, "OK", std::move(*body), std::string(address.file->mimeType));
            } else {
                NotFound(request);
            }
            return;
        }
        case SchemeAddress::Kind::Tile: {
            if (!Content().requestTile) {
                NotFound(request);
                return;
            }
            g_object_ref(request);
            Content().requestTile(address.source, address.key, [request](std::optional<Tile> tile) {
                // WebKit is answered on the main loop only; an idle source
                // is queued there even when the loop has ended.
                g_idle_add(FinishTile, new TileAnswer{request, std::move(tile)});
            });
            return;
        }
        case SchemeAddress::Kind::None:
            NotFound(request);
            return;
    }
}

}  // namespace

void ServeAppScheme(SchemeContent content) {
    Content() = std::move(content);
}

void RegisterAppScheme() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    WebKitWebContext* context = webkit_web_context_get_default();
    const std::string scheme(kAppScheme);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), OnRequest, nullptr, nullptr);
    // A secure origin of its own: the page is a secure context, and nothing
    // from the network may load it or navigate into it.
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
}

}  // namespace ostrel
