#include "font_aliases.hpp"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

namespace ostrel {
namespace {

// The face fontconfig picks for a family name, as a renderer asking for that
// name would get it; null when nothing matches. The caller destroys it.
FcPattern* MatchFamily(std::string_view family) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return nullptr;
    const std::string name(family);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    return match;
}

}  // namespace

bool LoadFontAliases(const std::string& confPath) {
    // Fontconfig takes a missing file for an empty one; a missing file is
    // worth knowing about here.
    if (access(confPath.c_str(), R_OK) != 0) return false;
    FcConfig* config = FcConfigGetCurrent();
    if (!config) return false;
    return FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(confPath.c_str()), FcTrue) == FcTrue;
}

std::string ResolvedFamily(std::string_view family) {
    FcPattern* match = MatchFamily(family);
    if (!match) return {};
    FcChar8* chosen = nullptr;
    std::string text;
    if (FcPatternGetString(match, FC_FAMILY, 0, &chosen) == FcResultMatch && chosen) {
        text = reinterpret_cast<const char*>(chosen);
    }
    FcPatternDestroy(match);
    return text;
}

int MissingCharacters(std::string_view family, std::string_view utf8) {
    FcPattern* match = MatchFamily(family);
    FcCharSet* charset = nullptr;
    if (match) FcPatternGetCharSet(match, FC_CHARSET, 0, &charset);
    int missing = 0;
    const auto* bytes = reinterpret_cast<const FcChar8*>(utf8.data());
    int left = static_cast<int>(utf8.size());
    while (left > 0) {
        FcChar32 ch = 0;
        const int used = FcUtf8ToUcs4(bytes, &ch, left);
        if (used <= 0) {
            ++missing;  // a broken byte shows as a replacement, never as text
            ++bytes;
            --left;
            continue;
        }
        if (ch > 0x20 && (!charset || !FcCharSetHasChar(charset, ch))) ++missing;
        bytes += used;
        left -= used;
    }
    if (match) FcPatternDestroy(match);
    return missing;
}

}  // namespace ostrel
