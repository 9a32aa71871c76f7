#include "map_source.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace ostrel {
namespace {

using Json = nlohmann::json;

// The parser's reason in short: where, and what it met ("line 1, column
// 10: syntax error while parsing value - invalid literal"), without the
// library's tag and its echo of the text read.
std::string ParserMessage(const std::exception& error) {
    std::string text = error.what();
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find("] ");
        if (close != std::string::npos) text.erase(0, close + 2);
    }
    if (text.rfind("parse error at ", 0) == 0) text.erase(0, 15);
    const size_t echo = text.find("; last read:");
    if (echo != std::string::npos) text.erase(echo);
    return text;
}

bool IsWebUrl(std::string_view url) {
    return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

// A definition's fault: the reason alone, as the caller names the file.
Failure Fault(std::string reason) { return Failure{{}, 0, std::move(reason)}; }

// Every {...} in the template must be one we fill in.
Outcome CheckPlaceholders(const std::string& url, bool* hasSubdomain, bool* hasKey) {
    bool z = false, x = false, y = false;
    *hasSubdomain = *hasKey = false;
    for (size_t open = url.find('{'); open != std::string::npos; open = url.find('{', open + 1)) {
        const size_t close = url.find('}', open);
        if (close == std::string::npos) return Fault("\"url\" has a '{' without its '}'");
        const std::string name = url.substr(open + 1, close - open - 1);
        if (name == "z") z = true;
        else if (name == "x") x = true;
        else if (name == "y") y = true;
        else if (name == "s") *hasSubdomain = true;
        else if (name == "key") *hasKey = true;
        else return Fault("\"url\" has an unknown placeholder {" + name + "} (known: {z} {x} {y} {s} {key})");
    }
    if (!z || !x || !y) return Fault("\"url\" must hold {z}, {x} and {y}");
    return {};
}

Outcome ReadText(const Json& object, const char* key, std::string* value) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return {};
    if (!found->is_string()) return Fault(std::string("\"") + key + "\" must be a text");
    *value = found->get<std::string>();
    return {};
}

Outcome ReadZoom(const Json& object, const char* key, int* value) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return {};
    if (!found->is_number_integer() || found->get<long long>() < 0 || found->get<long long>() > kDeepestZoom) {
        return Fault(std::string("\"") + key + "\" must be a whole number from 0 to " + std::to_string(kDeepestZoom));
    }
    *value = found->get<int>();
    return {};
}

bool IsIdCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

}  // namespace

std::string_view DatumName(TileDatum datum) {
    return datum == TileDatum::Gcj02 ? "GCJ02" : "WGS84";
}

std::string_view KindName(MapKind kind) {
    return kind == MapKind::Imagery ? "imagery" : "street";
}

bool IsSourceId(std::string_view text) {
    if (text.empty() || text.size() > 64 || text.front() == '-' || text.front() == '_') return false;
    return std::all_of(text.begin(), text.end(), IsIdCharacter);
}

std::string SourceIdFromName(std::string_view fileName) {
    std::string id;
    for (const char c : fileName.substr(0, 64)) {
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        id += IsIdCharacter(lower) ? lower : '-';
    }
    while (!id.empty() && (id.front() == '-' || id.front() == '_')) id.erase(0, 1);
    return id.empty() ? "map" : id;
}

Result<MapSource> ParseMapSourceDefinition(std::string_view text, std::string id) {
    Json object;
    try {
        object = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& failure) {
        return Fault("not JSON: " + ParserMessage(failure));
    }
    if (!object.is_object()) return Fault("not a JSON object");
    MapSource source;
    source.id = std::move(id);
    std::string datum = "WGS84", kind = "street";
    // Every key is read; the first fault in this order is the one told.
    const Outcome keys[] = {
        ReadText(object, "name", &source.name),
        ReadText(object, "url", &source.urlTemplate),
        ReadText(object, "datum", &datum),
        ReadText(object, "kind", &kind),
        ReadText(object, "attribution", &source.attribution),
        ReadText(object, "attribution_url", &source.attributionUrl),
        ReadText(object, "key_name", &source.keyName),
        ReadZoom(object, "min_zoom", &source.minZoom),
        ReadZoom(object, "max_zoom", &source.maxZoom),
    };
    for (const Outcome& key : keys) {
        if (!key) return key;
    }
    if (source.name.empty()) return Fault("no \"name\"");
    if (source.urlTemplate.empty()) return Fault("no \"url\"");
    if (!IsWebUrl(source.urlTemplate)) return Fault("\"url\" must start with https:// or http://");
    bool hasSubdomain = false, hasKey = false;
    if (Outcome placeholders = CheckPlaceholders(source.urlTemplate, &hasSubdomain, &hasKey); !placeholders) {
        return placeholders;
    }
    if (datum == "WGS84") source.datum = TileDatum::Wgs84;
    else if (datum == "GCJ02") source.datum = TileDatum::Gcj02;
    else return Fault("\"datum\" must be \"WGS84\" or \"GCJ02\"");
    if (kind == "street") source.kind = MapKind::Street;
    else if (kind == "imagery") source.kind = MapKind::Imagery;
    else return Fault("\"kind\" must be \"street\" or \"imagery\"");
    if (source.minZoom > source.maxZoom) return Fault("\"min_zoom\" is above \"max_zoom\"");
    if (!source.attributionUrl.empty() && !IsWebUrl(source.attributionUrl)) {
        return Fault("\"attribution_url\" must start with https:// or http://");
    }
    if (const auto cache = object.find("cache"); cache != object.end() && !cache->is_null()) {
        if (!cache->is_boolean()) return Fault("\"cache\" must be true or false");
        source.cache = cache->get<bool>();
    }
    if (const auto list = object.find("subdomains"); list != object.end() && !list->is_null()) {
        if (!list->is_array()) return Fault("\"subdomains\" must be a list of texts");
        for (const Json& entry : *list) {
            if (!entry.is_string() || entry.get<std::string>().empty()) {
                return Fault("\"subdomains\" must be a list of texts");
            }
            source.subdomains.push_back(entry.get<std::string>());
        }
    }
    if (hasSubdomain && source.subdomains.empty()) return Fault("\"url\" uses {s} but there are no \"subdomains\"");
    if (hasKey && source.keyName.empty()) source.keyName = source.id;
    if (!hasKey) source.keyName.clear();
    return source;
}

std::string TileUrl(const MapSource& source, const TileKey& key) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string url;
    const std::string& in = source.urlTemplate;
    for (size_t i = 0; i < in.size(); ++i) {
        const size_t close = in[i] == '{' ? in.find('}', i) : std::string::npos;
        if (close == std::string::npos) {
            url += in[i];
            continue;
        }
        const std::string name = in.substr(i + 1, close - i - 1);
        if (name == "z") url += std::to_string(key.z);
        else if (name == "x") url += std::to_string(key.x);
        else if (name == "y") url += std::to_string(key.y);
        else if (name == "s" && !source.subdomains.empty())
            url += source.subdomains[static_cast<size_t>(key.x + key.y) % source.subdomains.size()];
        else if (name == "key") {
            for (const char ch : source.key) {
                const auto c = static_cast<unsigned char>(ch);
                if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
                    url += ch;
                } else {
                    url += '%';
                    url += kHex[c >> 4];
                    url += kHex[c & 0xF];
                }
            }
        }
        i = close;
    }
    return url;
}

std::string UrlOrigin(std::string_view url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return {};
    const size_t end = url.find_first_of("/?#", scheme + 3);
    std::string origin(url.substr(0, end));
    // user:password@ never reaches a message.
    if (const size_t at = origin.find('@', scheme + 3); at != std::string::npos) {
        origin.erase(scheme + 3, at - scheme - 2);
    }
    return origin;
}

}  // namespace ostrel
