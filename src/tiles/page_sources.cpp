#include "page_sources.hpp"

#include <nlohmann/json.hpp>

namespace ostrel {
namespace {

using Json = nlohmann::json;

Json PageSource(const MapSource& source) {
    return Json{{"id", source.id},
                {"name", source.name},
                {"datum", DatumName(source.datum)},
                {"kind", KindName(source.kind)},
                {"minZoom", source.minZoom},
                {"maxZoom", source.maxZoom},
                {"attribution", source.attribution},
                {"attributionUrl", source.attributionUrl}};
}

// ASCII-only JSON (so U+2028 and U+2029 are escaped) with '<' escaped too,
// so that no "</script>" or "<!--" can appear; bytes that are not UTF-8
// become U+FFFD.
std::string ScriptSafe(const Json& value) {
    std::string text = value.dump(-1, ' ', true, Json::error_handler_t::replace);
    std::string safe;
    safe.reserve(text.size());
    for (const char c : text) {
        if (c == '<') safe += "\\u003c";
        else safe += c;
    }
    return safe;
}

}  // namespace

std::string PageSourceJson(const MapSource& source) {
    return ScriptSafe(PageSource(source));
}

std::string MapSourcesScript(const std::vector<MapSource>& sources, std::string_view chosen,
                             const std::vector<std::string>& notices) {
    Json list = Json::array();
    for (const MapSource& source : sources) {
        if (source.IsUsable()) list.push_back(PageSource(source));
    }
    const Json data{{"sources", list}, {"chosen", std::string(chosen)}, {"notices", notices}};
    return "// Made by Ostrel from its map sources.\nvar OstrelMapSources = " + ScriptSafe(data) + ";\n";
}

}  // namespace ostrel
