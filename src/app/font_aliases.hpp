// The face names the windows ask for ("楷体", "隶书") exist only on the
// device maker's platform; a fontconfig file shipped beside the program maps
// them to installed free faces. These helpers load it and say what a name
// resolves to, for the start-up and for the checks of the test report.
#pragma once

#include <string>
#include <string_view>

namespace ostrel {

// Adds the rules of a fontconfig file to the current configuration; must run
// before the toolkit resolves its first font. False when the file is missing
// or not valid; the system's own configuration then stays as it was.
bool LoadFontAliases(const std::string& confPath);

// The family fontconfig chooses for a requested family name (empty when
// nothing matches).
std::string ResolvedFamily(std::string_view family);

// The number of characters of a UTF-8 text that the face chosen for the
// family cannot draw: each would show as a box or come from another face.
int MissingCharacters(std::string_view family, std::string_view utf8);

}  // namespace ostrel
