// The base map of a report made on the command line: the tile store with
// every map source the window knows (the shipped definitions, the user's
// own, the added MBTiles files and tile folders, the disk cache), and the
// one source whose tiles the pages are drawn on.
#pragma once

#include <memory>
#include <string>

#include "outcome.hpp"
#include "report_base_map.hpp"
#include "store_base_map.hpp"
#include "tile_store.hpp"

namespace ostrel::cli {

class ReportMap {
public:
    ReportMap();
    ~ReportMap();
    ReportMap(const ReportMap&) = delete;
    ReportMap& operator=(const ReportMap&) = delete;

    // Picks the map for `wanted`, the value of --map (empty when not given):
    //   "none"   no base map: the pages have a graticule;
    //   empty    the source the window shows (the one it remembers, else
    //            its first street map), from the tiles this computer holds
    //            only: no report starts downloads the user did not ask for;
    //   else     the source it names by the window's rule (map_choice.hpp: a
    //            source's id or name, else the path of an MBTiles file or a
    //            tile folder), with the tiles its store lacks downloaded
    //            where the source allows keeping them (and then kept in the
    //            disk cache).
    // Faults of map files are told on standard error, one line each, as the
    // window tells them. A failure is ChooseMapSource's: the name's fault
    // with an empty `what`, a map file's with its path.
    Outcome Choose(const std::string& wanted);

    // The map chosen; null for none (or no source at all).
    ReportBaseMap* Map() { return m_map.get(); }

private:
    std::unique_ptr<TileStore> m_store;
    std::unique_ptr<StoreBaseMap> m_map;
};

}  // namespace ostrel::cli
