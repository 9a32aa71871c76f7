#include "base_map_page.hpp"

#include <cstdio>
#include <utility>

#include "base_maps.hpp"
#include "explorer.hpp"
#include "program_folder.hpp"
#include "page_sources.hpp"
#include "uri_scheme.hpp"

namespace ostrel {

void ConnectBaseMaps(CExplorer1& explorer, CExplorer1::PageMessageHandler otherMessages) {
    BaseMaps& maps = BaseMaps::Process();
    ServeAppScheme({ExecutableFolder() + "res/",
                    [&maps](std::string source, TileKey key, TileStore::Answer done) {
                        maps.Store().Request(std::move(source), key, std::move(done));
                    },
                    [&maps] { return maps.SourcesScript(); }});
    explorer.SetPageMessageHandler([&maps, otherMessages = std::move(otherMessages)](const std::string& message) {
        const std::string prefix = kBaseMapMessage;
        if (message.compare(0, prefix.size(), prefix) == 0) {
            maps.RememberChoice(message.substr(prefix.size()));
        } else if (otherMessages) {
            otherMessages(message);
        }
    });
}

bool AddBaseMapToPage(CExplorer1& explorer, const std::string& path, int pageWaitMs) {
    BaseMaps& maps = BaseMaps::Process();
    const Result<std::string> id = maps.AddMap(path);
    explorer.WaitUntilLoaded(pageWaitMs);
    MapPageDocument* page = explorer.Document();
    if (!id) {
        std::fprintf(stderr, "ostrel: %s\n", id.Line().c_str());
        if (page) page->Invoke("OstrelShowNotice", {BaseMaps::PageNotice(id.Line())});
        return false;
    }
    const std::optional<MapSource> source = maps.Store().Source(*id);
    if (page && source) page->Invoke("OstrelAddBaseMap", {PageSourceJson(*source)});
    return true;
}

}  // namespace ostrel
