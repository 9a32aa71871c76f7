// The map page and the base maps of the process, joined: the page's files
// and tiles served through the program's scheme, the page's choice of base
// map remembered, and map files added while the page is shown.
#pragma once

#include <string>

#include "explorer.hpp"

namespace ostrel {

// Serves the page beside the program (res/) and the process's base maps
// (BaseMaps::Process()) through ostrel://, and listens to the page: its
// choice of base map is remembered here, every other message it posts goes
// to `otherMessages` (the page holds one handler). Call before the page is
// loaded.
void ConnectBaseMaps(CExplorer1& explorer, CExplorer1::PageMessageHandler otherMessages = {});

// Adds an MBTiles file or tile folder (dropped on the window) and shows it:
// the page gets the new source and switches to it. A map that cannot be
// used is named with its reason on standard error and in the page's notice.
// Waits for the page to load, at most `pageWaitMs`. False when refused.
bool AddBaseMapToPage(CExplorer1& explorer, const std::string& path, int pageWaitMs);

// The message the page posts when the user picks a base map:
// "base-map:" followed by the source's id.
inline constexpr const char* kBaseMapMessage = "base-map:";

}  // namespace ostrel
