// Map source definitions: what a good one gives, every fault refused with
// its reason, the tile URL made from the template, and the definitions that
// ship with the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "map_source.hpp"

namespace ostrel {
namespace {

TEST(MapSource, AFullDefinition) {
    const Result<MapSource> source = ParseMapSourceDefinition(R"({
        "name": "天地图 影像", "url": "https://t{s}.example.cn/img?x={x}&y={y}&l={z}&tk={key}",
        "subdomains": ["0", "1", "2"], "datum": "GCJ02", "min_zoom": 1, "max_zoom": 18,
        "attribution": "© somebody", "attribution_url": "https://example.cn/", "kind": "imagery",
        "cache": false, "key_name": "tianditu"})",
                                                              "tianditu-imagery");
    ASSERT_TRUE(source) << source.Line();
    EXPECT_EQ(source->id, "tianditu-imagery");
    EXPECT_EQ(source->name, "天地图 影像");
    EXPECT_EQ(source->datum, TileDatum::Gcj02);
    EXPECT_EQ(source->kind, MapKind::Imagery);
    EXPECT_EQ(source->minZoom, 1);
    EXPECT_EQ(source->maxZoom, 18);
    EXPECT_FALSE(source->cache);
    EXPECT_EQ(source->keyName, "tianditu");
    EXPECT_TRUE(source->NeedsKey());
    EXPECT_FALSE(source->IsUsable());
}

TEST(MapSource, OnlyNameAndUrlAreNeeded) {
    const Result<MapSource> source =
        ParseMapSourceDefinition(R"({"name": "Mine", "url": "http://127.0.0.1:8000/{z}/{x}/{y}.png"})", "mine");
    ASSERT_TRUE(source) << source.Line();
    EXPECT_EQ(source->datum, TileDatum::Wgs84);
    EXPECT_EQ(source->kind, MapKind::Street);
    EXPECT_EQ(source->minZoom, 0);
    EXPECT_EQ(source->maxZoom, 19);
    EXPECT_TRUE(source->cache);
    EXPECT_TRUE(source->IsUsable());
    EXPECT_TRUE(source->keyName.empty());
}

TEST(MapSource, EachFaultIsRefusedWithItsReason) {
    struct Case {
        const char* json;
        const char* reason;  // a part of the reason
    } cases[] = {
        {"", "not JSON"},
        {"{\"name\": \"x\",", "not JSON"},
        {"<html>", "not JSON"},
        {"[1, 2]", "not a JSON object"},
        {"{\"url\": \"https://a/{z}/{x}/{y}\"}", "no \"name\""},
        {"{\"name\": \"x\"}", "no \"url\""},
        {"{\"name\": \"x\", \"url\": 5}", "\"url\" must be a text"},
        {"{\"name\": \"x\", \"url\": \"ftp://a/{z}/{x}/{y}\"}", "https:// or http://"},
        {"{\"name\": \"x\", \"url\": \"file:///etc/{z}/{x}/{y}\"}", "https:// or http://"},
        {"{\"name\": \"x\", \"url\": \"https://a/{z}/{x}.png\"}", "{z}, {x} and {y}"},
        {"{\"name\": \"x\", \"url\": \"https://a/{z}/{x}/{y}/{q}\"}", "unknown placeholder {q}"},
        {"{\"name\": \"x\", \"url\": \"https://a/{z}/{x}/{y\"}", "without its '}'"},
        {"{\"name\": \"x\", \"url\": \"https://{s}.a/{z}/{x}/{y}\"}", "no \"subdomains\""},
        {"{\"name\": \"x\", \"url\": \"https://{s}.a/{z}/{x}/{y}\", \"subdomains\": \"abc\"}", "list of texts"},
        {"{\"name\": \"x\", \"url\": \"https://{s}.a/{z}/{x}/{y}\", \"subdomains\": [\"\"]}", "list of texts"},
        {"{\"name\": \"x\", \"url\": \"https://a/{z}/{x}/{y}\", \"datum\": \"BD09\"}", "\"datum\""},
        {"{\"name\": \"x\", \"url\": \"https://a/{z}/{x}/{y}\", \"kind\": \"terrain\"}", "\"kind\""},
        {"{\"name\": \"x\", \"url\": \"https://a/{z}/{x}/{y}\", \"max_zoom\": 31}", "\"max_zoom\""},
        {"{\"name\": \"x\", \"url\": \"https://a/{z}/{x}/{y}\", \"min_zoom\": -1}", "\"min_zoom\""},
        {"{\"name\": \"x\", \"url\": \"https://a/{z}/{x}/{y}\", \"max_zoom\": 18.5}", "\"max_zoom\""},
        {"{\"name\": \"x\", \"url\": \"https://a/{z}/{x}/{y}\", \"min_zoom\": 12, \"max_zoom\": 3}", "above"},
        {"{\"name\": \"x\", \"url\": \"https://a/{z}/{x}/{y}\", \"cache\": \"no\"}", "\"cache\""},
        {"{\"name\": \"x\", \"url\": \"https://a/{z}/{x}/{y}\", \"attribution_url\": \"javascript:x\"}",
         "\"attribution_url\""},
    };
    for (const Case& c : cases) {
        const Result<MapSource> source = ParseMapSourceDefinition(c.json, "x");
        ASSERT_FALSE(source) << c.json;
        EXPECT_EQ(source.failure().what, "") << "the caller names the file";
        const std::string& error = source.failure().reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " gave: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
}

TEST(MapSource, TheTileUrlFromTheTemplate) {
    MapSource source;
    source.urlTemplate = "https://t{s}.example.cn/w?l={z}&c={x}&r={y}&tk={key}";
    source.subdomains = {"0", "1", "2"};
    source.key = "ab c/+&";
    // {s} by x + y, so a tile always goes to the same host.
    EXPECT_EQ(TileUrl(source, {3, 4, 1}), "https://t2.example.cn/w?l=3&c=4&r=1&tk=ab%20c%2F%2B%26");
    EXPECT_EQ(TileUrl(source, {3, 1, 4}), "https://t2.example.cn/w?l=3&c=1&r=4&tk=ab%20c%2F%2B%26");
    EXPECT_EQ(TileUrl(source, {0, 0, 0}), "https://t0.example.cn/w?l=0&c=0&r=0&tk=ab%20c%2F%2B%26");
    source.urlTemplate = "https://tile.example.org/{z}/{x}/{y}.png";
    EXPECT_EQ(TileUrl(source, {19, 431520, 213456}), "https://tile.example.org/19/431520/213456.png");
}

TEST(MapSource, MessagesShowTheOriginOnly) {
    EXPECT_EQ(UrlOrigin("https://t{s}.tianditu.gov.cn/img_w/wmts?tk=SECRET"), "https://t{s}.tianditu.gov.cn");
    EXPECT_EQ(UrlOrigin("http://user:password@127.0.0.1:8000/{z}"), "http://127.0.0.1:8000");
    EXPECT_EQ(UrlOrigin("not a url"), "");
}

TEST(MapSource, IdsFromFileNames) {
    struct Case {
        const char* name;
        const char* id;
    } cases[] = {
        {"osm", "osm"}, {"Field 2024", "field-2024"}, {"../x", "x"}, {"地图", "map"}, {"", "map"}, {"_a", "a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SourceIdFromName(c.name), c.id) << c.name;
        EXPECT_TRUE(IsSourceId(SourceIdFromName(c.name))) << c.name;
    }
    EXPECT_EQ(SourceIdFromName(std::string(100, 'a')).size(), 64u);
    for (const char* bad : {"", "A", "a b", "a/b", "a.b", "-a", "é"}) EXPECT_FALSE(IsSourceId(bad)) << bad;
}

std::optional<MapSource> Shipped(const std::string& name) {
    std::ifstream in(std::string(OSTREL_SHIPPED_MAPS) + "/" + name + ".json");
    std::ostringstream text;
    text << in.rdbuf();
    const Result<MapSource> source = ParseMapSourceDefinition(text.str(), name);
    EXPECT_TRUE(source) << name << ": " << source.Line();
    if (!source) return std::nullopt;
    return *source;
}

TEST(MapSource, TheShippedSources) {
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(OSTREL_SHIPPED_MAPS)) {
        ++files;
        Shipped(entry.path().stem().string());
    }
    EXPECT_EQ(files, 4u);

    const std::optional<MapSource> osm = Shipped("osm");
    ASSERT_TRUE(osm);
    EXPECT_TRUE(osm->IsUsable());
    EXPECT_TRUE(osm->cache);
    EXPECT_NE(osm->attribution.find("OpenStreetMap"), std::string::npos);
    EXPECT_EQ(TileUrl(*osm, {1, 0, 1}), "https://tile.openstreetmap.org/1/0/1.png");

    // Esri's terms: its attribution always, its tiles never stored.
    const std::optional<MapSource> esri = Shipped("esri-world-imagery");
    ASSERT_TRUE(esri);
    EXPECT_FALSE(esri->cache);
    EXPECT_EQ(esri->kind, MapKind::Imagery);
    EXPECT_NE(esri->attribution.find("Esri"), std::string::npos);

    // Tianditu waits for the user's key; with it, the key is in the URL.
    for (const char* name : {"tianditu-streets", "tianditu-imagery"}) {
        std::optional<MapSource> tianditu = Shipped(name);
        ASSERT_TRUE(tianditu);
        EXPECT_EQ(tianditu->keyName, "tianditu") << name;
        EXPECT_FALSE(tianditu->IsUsable()) << name;
        tianditu->key = "0123abcd";
        EXPECT_TRUE(tianditu->IsUsable());
        EXPECT_NE(TileUrl(*tianditu, {5, 26, 12}).find("tk=0123abcd"), std::string::npos);
    }
}

}  // namespace
}  // namespace ostrel
