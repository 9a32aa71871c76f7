// The addresses of the program's scheme: what is a page file or a tile, and
// everything else refused, whatever it tries; and the page's files as the
// build lays them, against the fixed list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "scheme_address.hpp"

namespace ostrel {
namespace {

TEST(SchemeAddress, TilesAreSourceZoomColumnRowInsideThePyramid) {
    struct Case {
        const char* uri;
        const char* source;
        int z;
        std::int64_t x, y;
    } cases[] = {
        {"ostrel://tiles/osm/0/0/0", "osm", 0, 0, 0},
        {"ostrel://tiles/osm/19/431520/213456", "osm", 19, 431520, 213456},
        {"ostrel://tiles/tianditu-imagery/1/1/1", "tianditu-imagery", 1, 1, 1},
        {"ostrel://tiles/my_map-2/30/1073741823/0", "my_map-2", 30, 1073741823, 0},  // the last column at 30
    };
    for (const Case& c : cases) {
        const SchemeAddress address = ParseSchemeAddress(c.uri);
        ASSERT_EQ(address.kind, SchemeAddress::Kind::Tile) << c.uri << ": " << address.reason;
        EXPECT_EQ(address.source, c.source);
        EXPECT_EQ(address.key, (TileKey{c.z, c.x, c.y})) << c.uri;
    }
}

TEST(SchemeAddress, PageFilesComeFromTheListOnly) {
    for (const char* name : {"BMap.html", "leaflet.js", "map-sources.js", "images/layers.png"}) {
        const SchemeAddress address = ParseSchemeAddress(std::string("ostrel://app/") + name);
        ASSERT_EQ(address.kind, SchemeAddress::Kind::PageFile) << name;
        EXPECT_EQ(address.file->name, name);
    }
    EXPECT_TRUE(ParseSchemeAddress("ostrel://app/map-sources.js").file->generated);
    EXPECT_EQ(ParseSchemeAddress("ostrel://app/BMap.html").file->mimeType, "text/html");
}

TEST(SchemeAddress, EverythingElseIsNoAddress) {
    const char* refused[] = {
        // outside the page's files
        "ostrel://app/../BMap.html", "ostrel://app/images/../BMap.html", "ostrel://app/%2e%2e/etc/passwd",
        "ostrel://app/..%2fsrc", "ostrel://app/BMap.html?x=1", "ostrel://app/BMap.html#top", "ostrel://app/",
        "ostrel://app//BMap.html", "ostrel://app/bmap.html", "ostrel://app/maps/osm.json", "ostrel://app/BMap.html%00",
        "ostrel://app/images/", "ostrel://APP/BMap.html", "ostrel://app", "file:///etc/passwd",
        "https://tile.openstreetmap.org/0/0/0.png", "ostrel:/tiles/osm/0/0/0", "",
        // tiles: sources
        "ostrel://tiles/../0/0/0", "ostrel://tiles/%2e%2e/0/0/0", "ostrel://tiles/OSM/0/0/0", "ostrel://tiles/-a/0/0/0",
        "ostrel://tiles/a%00/0/0/0", "ostrel://tiles//0/0/0", "ostrel://tiles/a.b/0/0/0",
        // tiles: numbers
        "ostrel://tiles/osm/-1/0/0", "ostrel://tiles/osm/0/-1/0", "ostrel://tiles/osm/+1/0/0", "ostrel://tiles/osm/01/0/0",
        "ostrel://tiles/osm/1/2/0", "ostrel://tiles/osm/1/0/2", "ostrel://tiles/osm/31/0/0",
        "ostrel://tiles/osm/3/99999999999/0", "ostrel://tiles/osm/3/0/18446744073709551617", "ostrel://tiles/osm/1e1/0/0",
        "ostrel://tiles/osm/0x1/0/0", "ostrel://tiles/osm/ 1/0/0", "ostrel://tiles/osm/1/0/0.png", "ostrel://tiles/osm/%31/0/0",
        // tiles: shape
        "ostrel://tiles/osm/1/0", "ostrel://tiles/osm/1/0/0/", "ostrel://tiles/osm/1/0/0/0", "ostrel://tiles/osm/1/0/0?",
        "ostrel://tiles/osm", "ostrel://tiles/",
    };
    for (const char* uri : refused) {
        const SchemeAddress address = ParseSchemeAddress(uri);
        EXPECT_EQ(address.kind, SchemeAddress::Kind::None) << uri;
        EXPECT_FALSE(address.reason.empty()) << uri;
    }
    // A source name is at most 64 characters.
    EXPECT_EQ(ParseSchemeAddress("ostrel://tiles/" + std::string(64, 'a') + "/0/0/0").kind, SchemeAddress::Kind::Tile);
    EXPECT_EQ(ParseSchemeAddress("ostrel://tiles/" + std::string(65, 'a') + "/0/0/0").kind, SchemeAddress::Kind::None);
}

TEST(SchemeAddress, ThePolicyHeaderIsThePagesOwn) {
    struct Case {
        const char* html;
        const char* policy;
    } cases[] = {
        {"<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src ostrel:\">",
         "default-src 'none'; img-src ostrel:"},
        // a line break inside the attribute would split the header
        {"<meta http-equiv=\"Content-Security-Policy\" content=\"a\nb\">", "a b"},
        // none declared, or cut off: nothing at all is allowed
        {"<html><head></head></html>", "default-src 'none'"},
        {"<meta http-equiv=\"Content-Security-Policy\" content=\"unfinished", "default-src 'none'"},
        {"<meta http-equiv=\"Content-Security-Policy\"><p content=\"elsewhere\">", "default-src 'none'"},
        // an empty policy would allow everything
        {"<meta http-equiv=\"Content-Security-Policy\" content=\"\">", "default-src 'none'"},
        {"<meta http-equiv=\"Content-Security-Policy\" content=\" \n \">", "default-src 'none'"},
    };
    for (const Case& c : cases) EXPECT_EQ(PagePolicyOf(c.html), c.policy) << c.html;
}

std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file the page and Leaflet's style sheet refer to is on the list and
// in the build (a file left off the list would be 404 in the page), and
// every listed file but the generated one is there.
TEST(SchemeAddress, TheListCoversThePageAsBuilt) {
    const std::filesystem::path page = OSTREL_PAGE_DIR;
    size_t count = 0;
    const PageFile* files = PageFiles(&count);
    std::set<std::string> listed;
    for (size_t i = 0; i < count; ++i) {
        listed.insert(std::string(files[i].name));
        if (!files[i].generated) {
            EXPECT_TRUE(std::filesystem::exists(page / files[i].name)) << files[i].name;
        }
    }
    std::vector<std::string> referenced;
    const std::string html = FileText(page / "BMap.html");
    const std::regex attribute(R"re(\s(?:src|href)="([^":]+)")re");
    for (std::sregex_iterator it(html.begin(), html.end(), attribute), end; it != end; ++it) referenced.push_back((*it)[1]);
    const std::string css = FileText(page / "leaflet.css");
    const std::regex url(R"re(url\(([^)#:]+)\))re");
    for (std::sregex_iterator it(css.begin(), css.end(), url), end; it != end; ++it) referenced.push_back((*it)[1]);
    ASSERT_GT(referenced.size(), 6u);
    for (const std::string& name : referenced) EXPECT_TRUE(listed.count(name)) << name << " is not on the list";
}

}  // namespace
}  // namespace ostrel
