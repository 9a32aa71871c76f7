#include "gpx_names.hpp"

#include <charconv>
#include <cstdint>

namespace ostrel {
namespace {

using Names = std::optional<std::vector<std::string>>;

bool IsNameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == ':';
}

void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Text with its references replaced; false for a reference the pass does not know.
bool AppendText(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const std::size_t end = text.find(';', i);
        if (end == std::string_view::npos) return false;
        const std::string_view name = text.substr(i + 1, end - i - 1);
        if (name == "lt") out += '<';
        else if (name == "gt") out += '>';
        else if (name == "amp") out += '&';
        else if (name == "quot") out += '"';
        else if (name == "apos") out += '\'';
        else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x';
            std::uint32_t code = 0;
            const char* first = name.data() + (hex ? 2 : 1);
            const char* last = name.data() + name.size();
            const auto [stop, error] = std::from_chars(first, last, code, hex ? 16 : 10);
            if (error != std::errc() || stop != last || first == last || code == 0 || code > 0x10FFFF ||
                (code >= 0xD800 && code <= 0xDFFF)) {
                return false;
            }
            AppendUtf8(out, code);
        } else {
            return false;
        }
        i = end;
    }
    return true;
}

// The element name after '<' at `at`, a prefix and all, and where it ends.
std::string_view ElementName(std::string_view document, std::size_t at, std::size_t& end) {
    end = at;
    while (end < document.size() && IsNameChar(document[end])) ++end;
    return document.substr(at, end - at);
}

}  // namespace

Names ScanGpxNames(std::string_view document, std::string_view element) {
    std::vector<std::string> names;
    // Inside the element being named, its name not yet found; then inside
    // its <name>.
    bool looking = false;
    bool inName = false;
    std::string name;
    int depth = 0;         // elements open
    int elementLevel = 0;  // the depth of the element being named
    std::size_t at = 0;  // just after the last markup
    for (;;) {
        const std::size_t open = document.find('<', at);
        if (inName && !AppendText(name, document.substr(at, open == std::string_view::npos ? 0 : open - at))) {
            return std::nullopt;
        }
        if (open == std::string_view::npos) break;
        at = open;
        const std::string_view rest = document.substr(at);
        if (rest.substr(0, 4) == "<!--") {
            const std::size_t end = document.find("-->", at + 4);
            if (end == std::string_view::npos) return std::nullopt;
            at = end + 3;
            continue;
        }
        if (rest.substr(0, 9) == "<![CDATA[") {
            const std::size_t end = document.find("]]>", at + 9);
            if (end == std::string_view::npos) return std::nullopt;
            if (inName) name.append(document.substr(at + 9, end - at - 9));
            at = end + 3;
            continue;
        }
        if (rest.substr(0, 2) == "<?") {
            const std::size_t end = document.find("?>", at + 2);
            if (end == std::string_view::npos) return std::nullopt;
            at = end + 2;
            continue;
        }
        if (rest.substr(0, 2) == "<!") return std::nullopt;  // a DOCTYPE
        const bool closing = rest.size() > 1 && rest[1] == '/';
        std::size_t nameEnd = 0;
        const std::string_view tag = ElementName(document, at + (closing ? 2 : 1), nameEnd);
        const std::size_t close = document.find('>', nameEnd);
        if (close == std::string_view::npos) return std::nullopt;
        const bool empty = !closing && document[close - 1] == '/';
        at = close + 1;
        // How deep the element opened (or closed) here stands: 0 the root.
        const int level = closing ? depth - 1 : depth;
        if (closing) {
            if (--depth < 0) return std::nullopt;
        } else if (!empty) {
            ++depth;
        }
        if (inName) {
            if (!closing || tag != "name") return std::nullopt;  // markup inside a name
            names.back() = std::move(name);
            name.clear();
            inName = false;
            looking = false;
        } else if (!closing && tag == element) {
            names.emplace_back();
            looking = !empty;
            elementLevel = level;
        } else if (looking && closing && level == elementLevel) {
            looking = false;  // its end: it has no name
        } else if (looking && !closing && level == elementLevel + 1 && tag == "name") {
            inName = !empty;
            if (empty) looking = false;
        }
    }
    if (inName) return std::nullopt;
    return names;
}

}  // namespace ostrel
