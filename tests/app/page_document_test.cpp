// The real map page (res/BMap.html as the build lays it out) in a real
// WebKitGTK web view, driven through the script bridge the way the import
// drives it. Each test process starts its own X display.
#include <glib.h>
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/utils.h>
#include <wx/webview.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "webkit_explorer.hpp"
#include "file_url.hpp"
#include "fixed_text.hpp"
#include "in_process_window.hpp"
#include "map_datum.hpp"
#include "web_page.hpp"

namespace ostrel {
namespace {

// The one page window of this process: the real page, loaded once.
WebKitExplorer* g_explorer = nullptr;

class PageWindow : public ::testing::Environment {
public:
    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "page", wxDefaultPosition, wxSize(700, 520));
        if (!m_explorer.Create(m_frame, 1001, wxRect(0, 0, 640, 480))) return;
        m_frame->Show();
        m_explorer.GoToAddress(testing::FileUrlOf(OSTREL_PAGE));
        m_explorer.WaitUntilLoaded(30000);
        g_explorer = &m_explorer;
    }
    void TearDown() override {
        g_explorer = nullptr;
        m_frame->Destroy();
        wxTheApp->ProcessPendingEvents();
    }

private:
    wxFrame* m_frame = nullptr;
    WebKitExplorer m_explorer;
};

::testing::Environment* const g_pageWindow = ::testing::AddGlobalTestEnvironment(new PageWindow);

std::string Evaluate(const std::string& expression) {
    std::string value;
    EXPECT_TRUE(g_explorer->Document()->Evaluate(expression, &value)) << expression;
    return value;
}

std::string MapState() {
    return Evaluate("OstrelMapState()");
}

std::string StateField(const std::string& state, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    const size_t at = state.find(key);
    if (at == std::string::npos) return {};
    const size_t start = at + key.size();
    const size_t end = state.find_first_of(",}", start);
    return state.substr(start, end - start);
}

// The "points" array of the state: [[lat, lon], ...] in WGS-84.
std::vector<double> StatePoints(const std::string& state) {
    const size_t at = state.find("\"points\":[");
    if (at == std::string::npos) return {};
    size_t end = state.find('[', at);
    for (int depth = 0; end < state.size(); ++end) {
        if (state[end] == '[') ++depth;
        if (state[end] == ']' && --depth == 0) break;
    }
    return ostrel::testing::NumbersIn(state.substr(at, end - at));
}

struct WgsPoint {
    double latitude, longitude;
};

// A field near Wuhan walked in a deliberately unsorted order, plus a point
// far away, so that order and accuracy both show.
const std::vector<WgsPoint> kTrack = {
    {30.000000, 114.000000}, {30.000900, 114.000000}, {30.000900, 114.001000},
    {30.000100, 114.001200}, {30.000450, 113.999500}, {39.907500, 116.397200},
};

std::vector<PageCall> PointCalls(const std::vector<WgsPoint>& track) {
    std::vector<PageCall> calls;
    for (const WgsPoint& point : track) {
        double latitude = 0, longitude = 0;
        ConvertToMapDatum(point.latitude, point.longitude, latitude, longitude);
        char latstr[kFixedTextSize], lonstr[kFixedTextSize];
        FormatFixed6(latitude, latstr);
        FormatFixed6(longitude, lonstr);
        calls.push_back({"BDMap_PopPoints", {latstr, lonstr}});
    }
    return calls;
}

class PageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(g_explorer, nullptr) << "no web engine";
        ASSERT_TRUE(g_explorer->IsLoaded()) << "the map page did not load: " << g_explorer->Address();
        ASSERT_TRUE(page.AttachDocument(g_explorer->DocumentDispatch())) << page.FailureText();
    }
    CWebPage page;
};

TEST_F(PageTest, LooksUpOnlyTheGlobalFunctions) {
    PageScript* script = g_explorer->DocumentDispatch()->Script();
    ASSERT_NE(script, nullptr);
    struct Case {
        const char* name;
        PageResult expected;
    } cases[] = {
        {"BDMap_Rst", kPageOk},
        {"BDMap_PopPoints", kPageOk},
        {"BSMap_Stack2PolyLine", kPageOk},
        {"OstrelMapState", kPageOk},
        {"NoSuchFunction", kPageUnknownName},
        {"OstrelTrack", kPageUnknownName},      // a global object, not a function
        {"bdmap_rst", kPageUnknownName},        // names are case-sensitive
        {"", kPageUnknownName},
    };
    for (const Case& c : cases) EXPECT_EQ(script->LookUp(c.name), c.expected) << c.name;
}

// One call per point, and all points in one evaluation: the page must end in
// the same state either way.
TEST_F(PageTest, HandsThePointsToThePageInOrderAndTheyComeBackToWgs84) {
    for (const bool batched : {false, true}) {
        SCOPED_TRACE(batched ? "batched" : "one call per point");
        ASSERT_TRUE(page.RunPageFunction("BDMap_Rst", "0"));
        const std::vector<PageCall> calls = PointCalls(kTrack);
        if (batched) {
            ASSERT_TRUE(page.RunPageFunctions(calls)) << page.FailureText();
        } else {
            for (const PageCall& call : calls) {
                ASSERT_TRUE(page.RunPageFunction(call.name, call.arguments[0], call.arguments[1]));
            }
        }
        ASSERT_TRUE(page.RunPageFunction("BSMap_Stack2PolyLine"));

        const std::string state = MapState();
        EXPECT_EQ(StateField(state, "mode"), "\"0\"") << state;
        EXPECT_EQ(StateField(state, "drawn"), "true") << state;
        EXPECT_EQ(StateField(state, "datum"), "\"WGS84\"") << state;
        const std::vector<double> points = StatePoints(state);
        ASSERT_EQ(points.size(), kTrack.size() * 2) << state;
        for (size_t i = 0; i < kTrack.size(); ++i) {
            // Six decimals of BD-09 hold a point to 5e-7 degrees; the page's
            // inverse adds far less than that.
            EXPECT_NEAR(points[2 * i], kTrack[i].latitude, 1e-6) << "point " << i;
            EXPECT_NEAR(points[2 * i + 1], kTrack[i].longitude, 1e-6) << "point " << i;
        }
    }
}

TEST_F(PageTest, VehicleModeAndAnEmptyTrack) {
    ASSERT_TRUE(page.RunPageFunction("BDMap_Rst", "1"));
    ASSERT_TRUE(page.RunPageFunction("BSMap_Stack2PolyLine"));
    const std::string state = MapState();
    EXPECT_EQ(StateField(state, "mode"), "\"1\"") << state;
    EXPECT_EQ(StateField(state, "drawn"), "true") << state;
    EXPECT_TRUE(StatePoints(state).empty()) << state;
}

TEST_F(PageTest, AnUnknownNameFailsWithItsTextAndLeavesThePageAlone) {
    ASSERT_TRUE(page.RunPageFunction("BDMap_Rst", "0"));
    ASSERT_TRUE(page.RunPageFunctions(PointCalls({kTrack[0]})));
    const std::string before = MapState();
    EXPECT_FALSE(page.RunPageFunction("BDMap_Nothing", "1"));
    EXPECT_EQ(page.FailureText(), "JSCall Error:\nUnknown name.\r\n");
    // A name that tries to close the lookup and run code of its own is just
    // a name nobody defined.
    Evaluate("window.OstrelInjected = 'no'; 'ok'");
    EXPECT_FALSE(page.RunPageFunction("x\"]); window.OstrelInjected = 'yes'; (window[\"x"));
    EXPECT_FALSE(page.RunPageFunction("x']); window.OstrelInjected = 'yes'; (window['x"));
    EXPECT_EQ(page.FailureText(), "JSCall Error:\nUnknown name.\r\n");
    EXPECT_EQ(Evaluate("window.OstrelInjected"), "no");
    EXPECT_EQ(MapState(), before);
}

TEST_F(PageTest, AThrowingFunctionFailsAndTheNextCallStillRuns) {
    Evaluate("window.OstrelThrows = function () { throw new Error('boom'); }; 'ok'");
    EXPECT_FALSE(page.RunPageFunction("OstrelThrows"));
    EXPECT_EQ(page.FailureText(), "JSCall Error:\nException occurred.\r\n");
    EXPECT_TRUE(page.RunPageFunction("BDMap_Rst", "1"));
    EXPECT_EQ(StateField(MapState(), "mode"), "\"1\"");

    // In one batch the calls after the throwing one still run.
    const std::vector<PageCall> calls = {
        {"BDMap_Rst", {"0"}}, {"OstrelThrows", {}}, {"Missing", {}}, {"BSMap_Stack2PolyLine", {}}};
    EXPECT_FALSE(page.RunPageFunctions(calls));
    EXPECT_EQ(page.FailureText(), "JSCall Error:\nUnknown name.\r\n");  // the last failure
    const std::string state = MapState();
    EXPECT_EQ(StateField(state, "mode"), "\"0\"") << state;
    EXPECT_EQ(StateField(state, "drawn"), "true") << state;
}

// The page's policy allows its own files only. The program's calls are
// evaluated by the engine for the program and run; eval() and Function()
// inside the page are refused, also when a page function reached by such a
// call tries them with the call's argument.
TEST_F(PageTest, ThePolicyRefusesEvalInThePageAndTheCallsStillRun) {
    const std::string policy =
        Evaluate("document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]').content");
    EXPECT_NE(policy.find("script-src 'self';"), std::string::npos) << policy;
    EXPECT_EQ(policy.find("unsafe-eval"), std::string::npos) << policy;

    Evaluate(
        "window.OstrelTryCode = function (how, text) {"
        "  try { how === 'eval' ? eval(text) : new Function(text)(); }"
        "  catch (e) { window.OstrelRefusal = e.name; throw e; }"
        "}; 'ok'");
    for (const char* how : {"eval", "Function"}) {
        SCOPED_TRACE(how);
        Evaluate("window.OstrelEvaluated = 'no'; window.OstrelRefusal = ''; 'ok'");
        EXPECT_FALSE(page.RunPageFunction("OstrelTryCode", how, "window.OstrelEvaluated = 'yes'"));
        EXPECT_EQ(page.FailureText(), "JSCall Error:\nException occurred.\r\n");
        EXPECT_EQ(Evaluate("window.OstrelRefusal"), "EvalError");
        EXPECT_EQ(Evaluate("window.OstrelEvaluated"), "no");
    }
    EXPECT_TRUE(page.RunPageFunctions({{"BDMap_Rst", {"1"}}, {"BSMap_Stack2PolyLine", {}}}));
    EXPECT_EQ(StateField(MapState(), "mode"), "\"1\"");
}

TEST_F(PageTest, EvaluateGivesTheValueAsText) {
    struct Case {
        const char* script;
        bool evaluated;
        const char* value;
    } cases[] = {
        {"'text'", true, "text"},
        {"'面积'", true, "面积"},
        {"({a: [1, 'x', null]})", true, "{\"a\":[1,\"x\",null]}"},  // objects as JSON
        {"[]", true, "[]"},
        {"1 + 1", true, "2"},
        {"0.5", true, "0.5"},
        {"true", true, "true"},
        {"null", true, "null"},
        {"undefined", true, "undefined"},
        {"var v = 1; v + 1", true, "2"},                 // a program's completion value
        {"throw new Error('no')", false, ""},
        {"this is not script", false, ""},              // a syntax error
        {"(function () {})", false, ""},                 // a value that cannot come back
    };
    for (const Case& c : cases) {
        std::string value = "untouched";
        EXPECT_EQ(g_explorer->Document()->Evaluate(c.script, &value), c.evaluated) << c.script;
        EXPECT_EQ(value, c.evaluated ? c.value : "untouched") << c.script;
    }
}

// Keeps the page busy for the given milliseconds of its own clock.
void DefineBusyFunction() {
    Evaluate(
        "window.OstrelBusy = function (ms) {"
        "  var end = Date.now() + Number(ms);"
        "  while (Date.now() < end) {}"
        "}; 'ok'");
}

// A page that does not answer in time fails the call with the timeout's text
// instead of holding the program; its late answer is dropped, and the next
// call waits for the page as usual.
TEST_F(PageTest, ACallThatOutlastsTheTimeoutFailsAndTheNextCallRuns) {
    DefineBusyFunction();
    struct RestoreTimeout {
        ~RestoreTimeout() { g_explorer->Document()->SetTimeout(kPageTimeoutDefault); }
    } restore;
    for (const bool batched : {false, true}) {
        SCOPED_TRACE(batched ? "batched" : "single");
        g_explorer->Document()->SetTimeout(std::chrono::milliseconds(200));
        const auto start = std::chrono::steady_clock::now();
        if (batched) {
            EXPECT_FALSE(page.RunPageFunctions({{"OstrelBusy", {"1000"}}, {"BDMap_Rst", {"1"}}}));
        } else {
            EXPECT_FALSE(page.RunPageFunction("OstrelBusy", "1000"));
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900))
            << "waited for the page";
        EXPECT_EQ(page.FailureText(),
                  "JSCall Error:\nThis operation returned because the timeout period expired.\r\n");

        g_explorer->Document()->SetTimeout(kPageTimeoutDefault);
        EXPECT_TRUE(page.RunPageFunction("BDMap_Rst", "0")) << page.FailureText();
        EXPECT_EQ(StateField(MapState(), "mode"), "\"0\"");
    }
}

// A mouse button pressed and released on a window of the program.
void PutClick(GdkWindow* window) {
    GdkDisplay* display = gdk_window_get_display(window);
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    for (const GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        event->button.window = GDK_WINDOW(g_object_ref(window));
        event->button.send_event = TRUE;
        event->button.time = GDK_CURRENT_TIME;
        event->button.x = event->button.y = 10;
        event->button.button = 1;
        gdk_event_set_device(event, pointer);
        gdk_event_put(event);
        gdk_event_free(event);
    }
}

// A click that comes while a page call waits is not handled inside the call,
// where it could start another import, but after it, and not lost. Timers
// still run during the wait.
TEST_F(PageTest, UserInputWaitsUntilTheCallHasAnswered) {
    DefineBusyFunction();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "input", wxDefaultPosition, wxSize(200, 150));
    auto* panel = new wxPanel(frame);
    frame->Show();
    for (int i = 0; i < 500 && !gdk_window_is_viewable(panel->GTKGetDrawingWindow()); ++i) {
        g_main_context_iteration(nullptr, FALSE);
        wxMilliSleep(5);
    }
    bool inCall = false;
    int clicks = 0;
    int clicksDuringCall = 0;
    panel->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent&) {
        ++clicks;
        if (inCall) ++clicksDuringCall;
    });
    struct Timer {
        GdkWindow* window;
        bool ran;
    } timer = {panel->GTKGetDrawingWindow(), false};
    g_timeout_add(
        50,
        [](gpointer data) -> gboolean {
            auto* t = static_cast<Timer*>(data);
            PutClick(t->window);
            t->ran = true;
            return G_SOURCE_REMOVE;
        },
        &timer);

    inCall = true;
    EXPECT_TRUE(page.RunPageFunction("OstrelBusy", "600")) << page.FailureText();
    inCall = false;
    EXPECT_TRUE(timer.ran) << "the call was too quick to show anything";
    EXPECT_EQ(clicks, 0);

    for (int i = 0; i < 400 && clicks == 0; ++i) {
        g_main_context_iteration(nullptr, FALSE);
        wxMilliSleep(5);
    }
    EXPECT_EQ(clicks, 1) << "the held click was lost";
    EXPECT_EQ(clicksDuringCall, 0);
    frame->Destroy();
}

// Code points of a UTF-8 text, as the page's codePointAt gives them.
std::string CodePoints(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        unsigned value = length == 1 ? c : c & (0x3F >> (length - 1));
        for (int k = 1; k < length; ++k) value = (value << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        char hex[16];
        std::snprintf(hex, sizeof hex, "%s%x", out.empty() ? "" : " ", value);
        out += hex;
        i += static_cast<size_t>(length);
    }
    return out;
}

TEST_F(PageTest, ArgumentsReachThePageExactlyAsGiven) {
    Evaluate(
        "window.OstrelEcho = function () {"
        "  window.OstrelEchoed = Array.prototype.slice.call(arguments).map(function (s) {"
        "    return Array.from(s).map(function (c) { return c.codePointAt(0).toString(16); }).join(' ');"
        "  });"
        "}; 'ok'");
    const std::vector<std::string> hostile = {
        "\"",          "'",
        "\\",          "\\\"); window.OstrelInjected = 'yes'; (\"",
        "line\nbreak", "cr\r\nlf",
        "\xE2\x80\xA8 and \xE2\x80\xA9",  // U+2028, U+2029
        "</script><script>window.OstrelInjected = 'yes'</script>",
        "${window.OstrelInjected = 'yes'}", "`backtick`",
        "\t\x01\x1F",  "面积测量 \xF0\x9F\x8C\xBE",
        "30.003779",
    };
    Evaluate("window.OstrelInjected = 'no'; 'ok'");
    for (const bool batched : {false, true}) {
        for (const std::string& text : hostile) {
            SCOPED_TRACE((batched ? "batched: " : "single: ") + CodePoints(text));
            Evaluate("window.OstrelEchoed = null; 'ok'");
            if (batched) {
                ASSERT_TRUE(page.RunPageFunctions({{"OstrelEcho", {text, ""}}, {"OstrelEcho", {text, text}}}));
            } else {
                ASSERT_TRUE(page.RunPageFunction("OstrelEcho", text, text));
            }
            EXPECT_EQ(Evaluate("String(window.OstrelEchoed.length)"), "2");
            EXPECT_EQ(Evaluate("window.OstrelEchoed[0]"), CodePoints(text));
            EXPECT_EQ(Evaluate("window.OstrelEchoed[1]"), CodePoints(text));
        }
    }
    EXPECT_EQ(Evaluate("window.OstrelInjected"), "no");
}

// Before a page has loaded there is no HTML document to bind to.
TEST(PageBeforeLoad, HasNoDocumentToBind) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "blank");
    WebKitExplorer explorer;
    ASSERT_TRUE(explorer.Create(frame, 1001, wxRect(0, 0, 200, 100)));
    CWebPage page;
    EXPECT_FALSE(page.AttachDocument(explorer.DocumentDispatch()));
    EXPECT_EQ(page.FailureText(), "JSCall Error:\nFailed to get HTML document COM object");
    EXPECT_FALSE(page.RunPageFunction("BDMap_Rst", "0"));
    frame->Destroy();
}

// A page file that is not there: the wait ends without a page, and the
// engine's error page takes the calls, which fail by name.
TEST(MissingPage, WaitEndsAndCallsFailByName) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "missing");
    WebKitExplorer explorer;
    ASSERT_TRUE(explorer.Create(frame, 1001, wxRect(0, 0, 200, 100)));
    frame->Show();
    explorer.GoToAddress(testing::FileUrlOf("/nonexistent/res/BMap.html"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(explorer.WaitUntilLoaded(10000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(9)) << "waited for nothing";
    // Let the error page finish.
    for (int i = 0; i < 300 && !explorer.DocumentDispatch()->IsHtmlDocument(); ++i) {
        g_main_context_iteration(nullptr, FALSE);
        wxMilliSleep(10);
    }
    CWebPage page;
    ASSERT_TRUE(page.AttachDocument(explorer.DocumentDispatch())) << page.FailureText();
    EXPECT_FALSE(page.RunPageFunction("BDMap_Rst", "0"));
    EXPECT_EQ(page.FailureText(), "JSCall Error:\nUnknown name.\r\n");
    frame->Destroy();
}

}  // namespace
}  // namespace ostrel

