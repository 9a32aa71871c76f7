// The map sources as the map page sees them: no URL and no key, only what it
// needs to offer a source and draw its tiles, which it asks for at
// ostrel://tiles/<id>/{z}/{x}/{y}.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "map_source.hpp"

namespace ostrel {

// One source as a JSON object: {"id", "name", "datum", "kind", "minZoom",
// "maxZoom", "attribution", "attributionUrl"}. Texts are data: the page
// shows them as text, never as markup.
std::string PageSourceJson(const MapSource& source);

// map-sources.js: "var OstrelMapSources = {"sources": [...], "chosen": id,
// "notices": [texts]};" for the usable sources among `sources`. The JSON is
// written so that it may stand in a script whatever the texts hold.
std::string MapSourcesScript(const std::vector<MapSource>& sources, std::string_view chosen,
                             const std::vector<std::string>& notices);

}  // namespace ostrel
