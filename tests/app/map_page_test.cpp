// The real map page in a real web view, served through the program's own
// scheme with tiles from a tile store: the page and its policy header,
// addresses outside the page answered 404, images from the web refused by
// the policy, and the layer switcher changing sources in the page, the
// track following each source's datum.
#include <glib.h>
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/webview.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "webkit_explorer.hpp"
#include "fixed_text.hpp"
#include "map_datum.hpp"
#include "page_sources.hpp"
#include "file_helpers.hpp"
#include "run_process.hpp"
#include "scheme_address.hpp"
#include "tile_server.hpp"
#include "tile_store.hpp"
#include "uri_scheme.hpp"
#include "web_page.hpp"
#include "in_process_window.hpp"
#include "x_session.hpp"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using testing::Pump;

// Pumps until `done` holds, at most `timeoutMs`.
template <typename Done>
bool PumpUntil(Done done, int timeoutMs = 10000) {
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        if (done()) return true;
        Pump(20);
    }
    return done();
}

// The page of this process, its store and what it posted to the program.
struct MapPage {
    ostrel::testing::TemporaryFolder folder;
    std::unique_ptr<ostrel::testing::TileServer> server;
    std::unique_ptr<TileStore> store;
    SchemeContent content;  // what the scheme serves for the page
    wxFrame* frame = nullptr;
    WebKitExplorer explorer;
    std::vector<std::string> messages;
};
MapPage* g_page = nullptr;

// Two tile folders with real images (one in each datum), and an online
// source whose server cannot be reached.
class MapPageWindow : public ::testing::Environment {
public:
    void SetUp() override {
        m_page = std::make_unique<MapPage>();
        for (const char* name : {"streets", "national"}) {
            std::vector<std::string> command = ostrel::testing::TileFixturesCommand();
            command.insert(command.end(), {"folder", m_page->folder.path() + "/" + name, "3", "12", "30.50", "114.30",
                                           "30.55", "114.35"});
            ostrel::testing::RunProcess(command);
        }
        m_page->server = std::make_unique<ostrel::testing::TileServer>(m_page->folder.path());
        m_page->store = std::make_unique<TileStore>(TileStoreOptions{});
        for (const char* name : {"/streets", "/national"}) {
            const Result<std::string> added = m_page->store->AddLocalMap(m_page->folder.path() + name);
            ASSERT_TRUE(added) << added.Line();
        }
        MapSource unreachable;
        unreachable.id = "unreachable";
        unreachable.name = "Unreachable";
        unreachable.urlTemplate = "http://127.0.0.1:1/{z}/{x}/{y}.png";
        m_page->store->AddSource(unreachable);
        // The second folder is drawn in GCJ-02: as a national map would be.
        std::vector<MapSource> sources = m_page->store->Sources();
        sources[1].datum = TileDatum::Gcj02;
        m_page->content = {std::string(OSTREL_PAGE_DIR) + "/",
                           [store = m_page->store.get()](std::string source, TileKey key, TileStore::Answer done) {
                               store->Request(std::move(source), key, std::move(done));
                           },
                           [sources] { return MapSourcesScript(sources, "streets", {}); }};
        ServeAppScheme(m_page->content);

        m_page->frame = new wxFrame(nullptr, wxID_ANY, "map", wxDefaultPosition, wxSize(700, 520));
        if (!m_page->explorer.Create(m_page->frame, 1001, wxRect(0, 0, 640, 480))) return;
        m_page->explorer.SetPageMessageHandler([page = m_page.get()](const std::string& text) {
            page->messages.push_back(text);
        });
        m_page->frame->Show();
        m_page->explorer.GoToAddress(std::string(kMapPageAddress));
        m_page->explorer.WaitUntilLoaded(30000);
        g_page = m_page.get();
    }
    void TearDown() override {
        g_page = nullptr;
        m_page->frame->Destroy();
        wxTheApp->ProcessPendingEvents();
        m_page.reset();
    }

private:
    std::unique_ptr<MapPage> m_page;
};

::testing::Environment* const g_window = ::testing::AddGlobalTestEnvironment(new MapPageWindow);

std::string Evaluate(const std::string& expression) {
    std::string value;
    EXPECT_TRUE(g_page->explorer.Document()->Evaluate(expression, &value)) << expression;
    return value;
}

// A field of the JSON the page's OstrelMapState() gives, as its text.
std::string StateField(const std::string& name) {
    return Evaluate("JSON.stringify(JSON.parse(OstrelMapState())." + name + ")");
}

class MapPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(g_page, nullptr) << "no web engine";
        ASSERT_TRUE(g_page->explorer.IsLoaded()) << "the map page did not load";
    }
};

TEST_F(MapPageTest, ThePageComesThroughTheScheme) {
    auto* view = static_cast<WebKitWebView*>(g_page->explorer.View()->GetNativeBackend());
    WebKitWebResource* page = webkit_web_view_get_main_resource(view);
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(webkit_web_resource_get_uri(page), "ostrel://app/BMap.html");
    WebKitURIResponse* response = webkit_web_resource_get_response(page);
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(webkit_uri_response_get_status_code(response), 200u);
    EXPECT_STREQ(webkit_uri_response_get_mime_type(response), "text/html");
    EXPECT_EQ(Evaluate("typeof L + ' ' + typeof BDMap_Rst + ' ' + location.origin"), "object function ostrel://app");
    const std::string meta =
        Evaluate("document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]').content");
    EXPECT_NE(meta.find("img-src ostrel:;"), std::string::npos) << meta;
}

// Loads `uri` in a plain web view of the same engine and gives the status of
// the answer (0 without one), and, when asked, the value of `expression`
// in the page.
guint Probe(const std::string& uri, const char* expression = nullptr, std::string* value = nullptr) {
    // One view for every probe: a web process of its own is made once.
    static GtkWidget* probe = GTK_WIDGET(g_object_ref_sink(webkit_web_view_new()));
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(probe), uri.c_str());
    PumpUntil([&] { return !webkit_web_view_is_loading(WEBKIT_WEB_VIEW(probe)); });
    WebKitWebResource* resource = webkit_web_view_get_main_resource(WEBKIT_WEB_VIEW(probe));
    WebKitURIResponse* response = resource ? webkit_web_resource_get_response(resource) : nullptr;
    const guint status = response ? webkit_uri_response_get_status_code(response) : 0u;
    if (expression) {
        struct Answer {
            bool done = false;
            std::string text;
        } answer;
        webkit_web_view_evaluate_javascript(
            WEBKIT_WEB_VIEW(probe), expression, -1, nullptr, nullptr, nullptr,
            [](GObject* view, GAsyncResult* result, gpointer data) {
                auto* answer = static_cast<Answer*>(data);
                if (JSCValue* got = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr)) {
                    gchar* text = jsc_value_to_string(got);
                    answer->text = text ? text : "";
                    g_free(text);
                    g_object_unref(got);
                }
                answer->done = true;
            },
            &answer);
        PumpUntil([&] { return answer.done; });
        *value = answer.text;
    }
    return status;
}

// The policy goes out as a header too, and the header holds from the first
// byte: a page whose policy element comes after its first script still has
// that script's eval() refused. Served from a folder of two files of the
// list, then the real page is served again.
TEST_F(MapPageTest, ThePolicyIsAlsoAResponseHeader) {
    ostrel::testing::TemporaryFolder folder;
    folder.Write("BMap.html",
                 "<!DOCTYPE html><html><head><script src=\"ostrel-datum.js\"></script>"
                 "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src 'self'\">"
                 "</head><body></body></html>");
    folder.Write("ostrel-datum.js",
                 "try { eval('window.OstrelProbe = \\'eval ran\\''); } catch (e) { window.OstrelProbe = e.name; }");
    ServeAppScheme({folder.path() + "/", nullptr, nullptr});
    std::string value;
    EXPECT_EQ(Probe("ostrel://app/BMap.html", "String(window.OstrelProbe)", &value), 200u);
    // Restored before any check can stop the test.
    ServeAppScheme(g_page->content);
    EXPECT_EQ(value, "EvalError");
}

// Addresses a page could ask for: only the page's files and well-formed
// tiles of known sources are answered; the rest is 404. Probed with a plain
// web view of the same engine.
TEST_F(MapPageTest, AddressesOutsideThePageAndItsTilesAre404) {
    struct Case {
        const char* uri;
        guint status;
    } cases[] = {
        {"ostrel://app/ostrel-map.css", 200},
        {"ostrel://app/images/layers.png", 200},
        {"ostrel://tiles/streets/12/3349/1683", 200},
        {"ostrel://app/../../../etc/passwd", 404},
        {"ostrel://app/%2e%2e/%2e%2e/etc/passwd", 404},
        {"ostrel://app/maps/osm.json", 404},
        {"ostrel://app/BMap.html%00.png", 404},
        {"ostrel://tiles/streets/12/3349/1683%00", 404},
        {"ostrel://tiles/streets/13/6697/3366", 404},        // deeper than the folder goes
        {"ostrel://tiles/streets/12/-1/1683", 404},
        {"ostrel://tiles/streets/12/99999999999999999999/1", 404},
        {"ostrel://tiles/nosuchsource/12/3349/1683", 404},
        {"ostrel://tiles/streets/12/0/0", 404},               // inside the pyramid, not in the folder
    };
    for (const Case& c : cases) EXPECT_EQ(Probe(c.uri), c.status) << c.uri;
}

// An image the page (or anything injected into it) asks of a web server is
// refused by the page's policy before a request is made; a tile of the
// program's scheme loads.
TEST_F(MapPageTest, ThePolicyRefusesImagesFromTheWeb) {
    ASSERT_TRUE(g_page->server->Running());
    const std::string origin = g_page->server->Origin();
    const std::string https = "https://127.0.0.1:" + std::to_string(g_page->server->Port());
    Evaluate(
        "window.OstrelProbe = {}; ["
        "'" + origin + "/tiles/12/3349/1692.png', '" + https + "/tiles/12/3349/1692.png',"
        "'//127.0.0.1:" + std::to_string(g_page->server->Port()) + "/tiles/1/0/0.png',"
        "'ostrel://tiles/streets/12/3349/1683'].forEach(function (src) {"
        "  var image = new Image();"
        "  image.onload = function () { OstrelProbe[src] = 'loaded'; };"
        "  image.onerror = function () { OstrelProbe[src] = 'refused'; };"
        "  image.src = src; document.body.appendChild(image);"
        "}); 'ok'");
    ASSERT_TRUE(PumpUntil([] { return Evaluate("Object.keys(OstrelProbe).length") == "4"; }));
    EXPECT_EQ(Evaluate("OstrelProbe['" + origin + "/tiles/12/3349/1692.png']"), "refused");
    EXPECT_EQ(Evaluate("OstrelProbe['" + https + "/tiles/12/3349/1692.png']"), "refused");
    EXPECT_EQ(Evaluate("OstrelProbe['ostrel://tiles/streets/12/3349/1683']"), "loaded");
    EXPECT_TRUE(g_page->server->Requests().empty()) << "the server was never asked";
}

struct WgsPoint {
    double latitude, longitude;
};

// A field near Wuhan, as the import hands it to the page (BD-09, "%lf").
void SendField(const std::vector<WgsPoint>& field) {
    CWebPage page;
    ASSERT_TRUE(page.AttachDocument(g_page->explorer.DocumentDispatch()));
    std::vector<PageCall> calls = {{"BDMap_Rst", {"0"}}};
    for (const WgsPoint& point : field) {
        double latitude = 0, longitude = 0;
        ConvertToMapDatum(point.latitude, point.longitude, latitude, longitude);
        char lat[kFixedTextSize], lon[kFixedTextSize];
        FormatFixed6(latitude, lat);
        FormatFixed6(longitude, lon);
        calls.push_back({"BDMap_PopPoints", {lat, lon}});
    }
    calls.push_back({"BSMap_Stack2PolyLine", {}});
    ASSERT_TRUE(page.RunPageFunctions(calls)) << page.FailureText();
}

// The state's points as numbers: [lat, lon, lat, lon, ...].
std::vector<double> StatePoints() { return testing::NumbersIn(StateField("points")); }

// Clicks the n-th base map of the layer switcher, as a user's click does.
void PickBaseMap(int index) {
    Evaluate("document.querySelectorAll('.leaflet-control-layers-base input')[" + std::to_string(index) +
             "].click(); 'ok'");
    Pump(100);
}

TEST_F(MapPageTest, TheLayerSwitcherChangesSourcesAndTheTrackFollowsTheirDatum) {
    const std::vector<WgsPoint> field = {
        {30.5200, 114.3200}, {30.5209, 114.3200}, {30.5209, 114.3210}, {30.5200, 114.3210}};
    SendField(field);
    EXPECT_EQ(Evaluate("document.querySelectorAll('.leaflet-control-layers-base label').length"), "3");
    EXPECT_EQ(StateField("source"), "\"streets\"");
    EXPECT_EQ(StateField("datum"), "\"WGS84\"");

    g_page->messages.clear();
    PickBaseMap(1);
    EXPECT_EQ(StateField("source"), "\"national\"");
    EXPECT_EQ(StateField("datum"), "\"GCJ02\"");
    EXPECT_EQ(g_page->messages, (std::vector<std::string>{"base-map:national"}));
    // Where GCJ-02 puts the field: the program's own national shift of each
    // point, to the six decimals the page was given.
    std::vector<double> points = StatePoints();
    ASSERT_EQ(points.size(), field.size() * 2);
    for (size_t i = 0; i < field.size(); ++i) {
        double latitude = 0, longitude = 0;
        ShiftToNationalDatum(field[i].latitude, field[i].longitude, latitude, longitude);
        EXPECT_NEAR(points[2 * i], latitude, 1e-6) << i;
        EXPECT_NEAR(points[2 * i + 1], longitude, 1e-6) << i;
    }
    // The tiles shown are the national map's.
    ASSERT_TRUE(PumpUntil([] {
        return Evaluate("document.querySelectorAll('img.leaflet-tile-loaded[src^=\"ostrel://tiles/national/\"]').length "
                        "> 0") == "true";
    }));

    // A source whose server is gone: the plain background and the note.
    PickBaseMap(2);
    EXPECT_EQ(StateField("source"), "\"unreachable\"");
    EXPECT_TRUE(PumpUntil([] { return Evaluate("document.getElementById('no-base-map').hidden") == "false"; }));
    EXPECT_EQ(StateField("drawn"), "true") << "the track stays";

    PickBaseMap(0);
    EXPECT_EQ(StateField("datum"), "\"WGS84\"");
    points = StatePoints();
    for (size_t i = 0; i < field.size(); ++i) {
        EXPECT_NEAR(points[2 * i], field[i].latitude, 1e-6) << i;
        EXPECT_NEAR(points[2 * i + 1], field[i].longitude, 1e-6) << i;
    }
    EXPECT_EQ(g_page->messages.back(), "base-map:streets");
}

}  // namespace
}  // namespace ostrel
