/*
 * Checks CWebPage from both ends of a call: what a recording page was asked to run, and what the
 * bridge returned, traced and kept as its failure text. Most tests build a page and a bridge,
 * start a TraceCapture, attach, call, then compare the page's lines with the traced failures. The
 * later tests hold a batch to the same calls made one by one, including with script objects that
 * vanish or answer too little. The order of construction matters, because a capture sees just the
 * lines written after it was made.
 */
#include "web_page.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "recording_page.hpp"
#include "trace.hpp"

namespace ostrel {
namespace {

// Collects the trace lines written while it lives.
class TraceCapture {
public:
    // The object's own address is the sink's context. The destructor clears the sink rather than
    // putting an earlier one back, so captures in one scope must not be nested.
    TraceCapture() { SetTraceSink(&Collect, this); }
    ~TraceCapture() { SetTraceSink(nullptr, nullptr); }
    // A copy would not be registered as the sink, yet its destructor would clear the sink of the
    // original. Deleting the copy operations rules out moves as well.
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    const std::vector<std::string>& Lines() const { return m_lines; }

    // The failure texts the bridge traced, each checked for the bridge's
    // trace form and cut down to what follows "JSCall Error:\n".
    std::vector<std::string> Failures() const {
        const std::string head = "root@webpage: StdErr --> JSCall Error:\n";
        std::vector<std::string> failures;
        for (const std::string& line : m_lines) {
            // Everything is measured from the "): " that closes the source position. A line such
            // as "web_page.cpp(12): root@webpage: StdErr --> JSCall Error:\nNULL pointer\r\n"
            // comes out as "NULL pointer".
            const std::size_t text = line.find("): ");
            EXPECT_EQ(line.rfind("web_page.cpp(", 0), 0u) << line;
            EXPECT_EQ(line.compare(text + 3, head.size(), head), 0) << line;
            EXPECT_EQ(line.substr(line.size() - 2), "\r\n") << line;
            // The final 2 takes off just the line end of the trace itself. A text that ends in
            // "\r\n" on its own keeps it, which is why the expected "Unknown name.\r\n" still has
            // one although the traced line ends in two.
            failures.push_back(line.substr(text + 3 + head.size(), line.size() - text - 3 - head.size() - 2));
        }
        return failures;
    }

private:
    // Static, so that it can serve as the plain callback; the object comes back through the
    // context pointer. The view is copied into a string here, so the line need not outlive the
    // call.
    static void Collect(std::string_view line, void* self) {
        static_cast<TraceCapture*>(self)->m_lines.emplace_back(line);
    }
    std::vector<std::string> m_lines;
};

constexpr PageResult kNotImplemented = static_cast<PageResult>(0x80004001u);  // no text in our table

// Each case gets its own page, bridge and capture, so one failure cannot colour the next. The
// steps run as prepare, capture, act, which puts the traces of an attach made inside the act into
// the comparison too.
TEST(WebPage, FailuresAreRecordedAndTraced) {
    struct Case {
        const char* why;
        std::function<void(RecordingPageDocument&)> preparePage;
        std::function<bool(RecordingPageDocument&, CWebPage&)> act;
        // In the order traced. It must not be empty, because its last entry is also the expected
        // failure text.
        std::vector<std::string> traced;
    };
    // Ignores the result of the attach on purpose: if the attach failed, its extra trace line
    // would upset the comparison with the expected list. The captured name is a bare pointer, so
    // pass string literals.
    const auto attachAndCall = [](const char* name) {
        return [name](RecordingPageDocument& page, CWebPage& bridge) {
            bridge.AttachDocument(&page);
            return bridge.RunPageFunction(name, "1");
        };
    };
    const Case cases[] = {
        {"attach given null", nullptr,
         [](RecordingPageDocument&, CWebPage& bridge) { return bridge.AttachDocument(nullptr); },
         {"NULL pointer"}},
        {"a document that is not HTML", [](RecordingPageDocument& page) { page.SetHtmlDocument(false); },
         [](RecordingPageDocument& page, CWebPage& bridge) { return bridge.AttachDocument(&page); },
         {"Failed to get HTML document COM object"}},
        {"a call while unbound: two lines, the second text remains", nullptr,
         [](RecordingPageDocument&, CWebPage& bridge) { return bridge.RunPageFunction("BDMap_Rst", "0"); },
         {"NULL pointer", "Cannot GetScript"}},
        {"fetching the script while unbound", nullptr,
         [](RecordingPageDocument&, CWebPage& bridge) {
             PageScript* script = nullptr;
             return bridge.FetchScript(script);
         },
         {"NULL pointer"}},
        {"the document gives no script object", [](RecordingPageDocument& page) { page.SetScriptAvailable(false); },
         attachAndCall("BDMap_Rst"), {"Cannot GetScript"}},
        {"the page defines no function of that name", nullptr, attachAndCall("BDMap_Reset"), {"Unknown name.\r\n"}},
        {"the function throws", [](RecordingPageDocument& page) { page.SetFailure("BDMap_Rst"); },
         attachAndCall("BDMap_Rst"), {"Exception occurred.\r\n"}},
        {"the page does not answer in time",
         [](RecordingPageDocument& page) { page.SetFailure("BDMap_Rst", kPageTimeout); }, attachAndCall("BDMap_Rst"),
         {"This operation returned because the timeout period expired.\r\n"}},
        {"a code without a text", [](RecordingPageDocument& page) { page.SetFailure("BDMap_Rst", kNotImplemented); },
         attachAndCall("BDMap_Rst"), {"FormatMessage Netive Error"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        RecordingPageDocument page;
        // A case given nullptr holds an empty std::function, and calling that would throw.
        if (c.preparePage) c.preparePage(page);
        CWebPage bridge;
        TraceCapture trace;
        EXPECT_FALSE(c.act(page, bridge));
        EXPECT_EQ(trace.Failures(), c.traced);
        // With two traced lines just the second survives: the unbound call traces "NULL pointer"
        // and "Cannot GetScript", and the bridge keeps "JSCall Error:\nCannot GetScript".
        EXPECT_EQ(bridge.FailureText(), "JSCall Error:\n" + c.traced.back());
        EXPECT_TRUE(page.Lines().empty()) << "a failed call must leave the page untouched";
    }
}

// The texts are compared to the character. Those of known codes end in "\r\n" and the fallback has
// no line end, so a caller that adds or strips one has to allow for both.
TEST(WebPage, DescribesKnownCodesAndFallsBackForOthers) {
    EXPECT_EQ(CWebPage::DescribeResult(kPageUnknownName), "Unknown name.\r\n");
    EXPECT_EQ(CWebPage::DescribeResult(kPageException), "Exception occurred.\r\n");
    EXPECT_EQ(CWebPage::DescribeResult(kPageNoAnswer), "The page gave no answer.\r\n");
    EXPECT_EQ(CWebPage::DescribeResult(kNotImplemented), "FormatMessage Netive Error");
    EXPECT_EQ(CWebPage::DescribeResult(-1), "FormatMessage Netive Error");
}

// Covers both ways in: RunPageFunction with none, one or two strings, and InvokePageFunction with
// a list of any length. An empty list must record the same call as no arguments at all.
TEST(WebPage, HandsArgumentsToThePageInOrder) {
    RecordingPageDocument page({"BDMap_Rst", "BDMap_PopPoints", "BSMap_Stack2PolyLine", "Three"});
    CWebPage bridge;
    TraceCapture trace;
    ASSERT_TRUE(bridge.AttachDocument(&page));
    EXPECT_TRUE(bridge.RunPageFunction("BDMap_Rst", "0"));
    EXPECT_TRUE(bridge.RunPageFunction("BDMap_PopPoints", "30.003779", "114.011960"));
    EXPECT_TRUE(bridge.RunPageFunction("BSMap_Stack2PolyLine"));
    EXPECT_TRUE(bridge.InvokePageFunction("Three", {"a", "b", "c"}));
    EXPECT_TRUE(bridge.InvokePageFunction("BSMap_Stack2PolyLine", {}));

    const std::vector<std::string> expected = {
        R"(BDMap_Rst("0"))",
        R"(BDMap_PopPoints("30.003779","114.011960"))",
        "BSMap_Stack2PolyLine()",
        R"(Three("a","b","c"))",
        "BSMap_Stack2PolyLine()",
    };
    EXPECT_EQ(page.Lines(), expected);
    // Stops the test here if calls are missing, since the lines below index into the list.
    ASSERT_EQ(page.Calls().size(), 5u);
    // Looks at the raw arguments as well as the printed lines, so swapped parameters are caught
    // without relying on how the page formats a call.
    EXPECT_EQ(page.Calls()[1].arguments, (std::vector<std::string>{"30.003779", "114.011960"}))
        << "the first parameter receives the first argument";
    EXPECT_TRUE(page.Calls()[2].arguments.empty());
    // Success is silent: no trace line is written, and a bridge that has not failed yet has an
    // empty failure text.
    EXPECT_TRUE(trace.Lines().empty());
    EXPECT_EQ(bridge.FailureText(), "");
}

// Three failures with different causes follow each other on one bridge. The trace keeps the whole
// history, four lines because the unbound call writes two, while the failure text holds just the
// newest.
TEST(WebPage, KeepsOnlyTheLastFailureAndStaysUsable) {
    RecordingPageDocument page;
    page.SetFailure("BSMap_Stack2PolyLine");
    CWebPage bridge;
    TraceCapture trace;
    EXPECT_FALSE(bridge.RunPageFunction("BDMap_Rst", "0"));
    ASSERT_TRUE(bridge.AttachDocument(&page));
    EXPECT_FALSE(bridge.RunPageFunction("BSMap_Stack2PolyLine"));
    EXPECT_FALSE(bridge.RunPageFunction("Missing"));
    EXPECT_EQ(bridge.FailureText(), "JSCall Error:\nUnknown name.\r\n");

    // A success neither clears nor changes the text of the last failure.
    EXPECT_TRUE(bridge.RunPageFunction("BDMap_Rst", "1"));
    EXPECT_EQ(bridge.FailureText(), "JSCall Error:\nUnknown name.\r\n");
    EXPECT_EQ(page.Lines(), std::vector<std::string>{R"(BDMap_Rst("1"))"});
    EXPECT_EQ(trace.Failures(), (std::vector<std::string>{"NULL pointer", "Cannot GetScript",
                                                          "Exception occurred.\r\n", "Unknown name.\r\n"}));
}

// Three failing calls give six lines, the same pair each time: an earlier failure neither silences
// nor shortens the report of a later one.
TEST(WebPage, EveryCallBeforeAnAttachFailsOnItsOwn) {
    RecordingPageDocument page;
    CWebPage bridge;
    TraceCapture trace;
    EXPECT_FALSE(bridge.RunPageFunction("BDMap_Rst", "0"));
    EXPECT_FALSE(bridge.RunPageFunction("BDMap_PopPoints", "30.0", "114.0"));
    EXPECT_FALSE(bridge.InvokePageFunction("BSMap_Stack2PolyLine", {}));
    EXPECT_EQ(trace.Failures(), (std::vector<std::string>{"NULL pointer", "Cannot GetScript", "NULL pointer",
                                                          "Cannot GetScript", "NULL pointer", "Cannot GetScript"}));
    EXPECT_TRUE(page.Lines().empty());
}

// Both attaches return false but leave different states behind, so the return value alone does not
// tell a caller whether the bridge is still bound. The calls after each one show which state it
// is.
TEST(WebPage, AFailedAttachKeepsOrDropsTheBinding) {
    RecordingPageDocument page;
    RecordingPageDocument notHtml;
    notHtml.SetHtmlDocument(false);
    CWebPage bridge;
    TraceCapture trace;
    ASSERT_TRUE(bridge.AttachDocument(&page));

    EXPECT_FALSE(bridge.AttachDocument(nullptr));
    EXPECT_TRUE(bridge.RunPageFunction("BDMap_Rst", "0")) << "null keeps the earlier binding";

    EXPECT_FALSE(bridge.AttachDocument(&notHtml));
    EXPECT_FALSE(bridge.RunPageFunction("BDMap_Rst", "1")) << "a document that is not HTML unbinds";
    EXPECT_EQ(bridge.FailureText(), "JSCall Error:\nCannot GetScript");

    RecordingPageDocument next;
    EXPECT_TRUE(bridge.AttachDocument(&next));
    EXPECT_TRUE(bridge.RunPageFunction("BDMap_Rst", "1"));
    // Each page holds just what was called while it was bound: "0" went to the first, and "1",
    // which failed while unbound, arrived at the new one when repeated.
    EXPECT_EQ(page.Lines(), std::vector<std::string>{R"(BDMap_Rst("0"))"});
    EXPECT_EQ(next.Lines(), std::vector<std::string>{R"(BDMap_Rst("1"))"});
}

// Strings that would change the page's code if they were ever spliced into
// script text rather than handed over as data.
const std::string kHostileArguments[] = {
    R"(0"); alert("x)",
    R"(0\"); alert(1); //)",
    "back\\slash\\",
    "line\nbreak\r\n",
    "separator\u2028here\u2029",
    "</script><script>alert(1)</script>",
    std::string("nul\0inside", 10),
    "invalid \xFF\xC0 UTF-8",
    "面积 😀",
};

// Sends every string in three positions: first of two parameters, sole parameter, and second of
// two in a batch. Equality is by bytes, so an embedded NUL must not cut a string short and invalid
// UTF-8 must not be replaced.
TEST(WebPage, HostileArgumentsReachThePageExactly) {
    RecordingPageDocument page;
    CWebPage bridge;
    ASSERT_TRUE(bridge.AttachDocument(&page));
    std::vector<PageCall> batch;
    for (const std::string& argument : kHostileArguments) {
        EXPECT_TRUE(bridge.RunPageFunction("BDMap_PopPoints", argument, "114.0"));
        EXPECT_TRUE(bridge.RunPageFunction("BDMap_Rst", argument));
        batch.push_back({"BDMap_PopPoints", {"30.0", argument}});
    }
    // Sent after the loop so that the batch's calls form the tail of the record, which the indexes
    // below depend on.
    EXPECT_TRUE(bridge.RunPageFunctions(batch));

    const std::size_t n = std::size(kHostileArguments);
    // With nine strings there are 27 calls: 18 single ones in pairs, then 9 from the batch. The
    // string at i = 4 is therefore expected at 8, 9 and 22.
    ASSERT_EQ(page.Calls().size(), 3 * n);
    for (std::size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(testing::PrintToString(kHostileArguments[i]));
        EXPECT_EQ(page.Calls()[2 * i].arguments, (std::vector<std::string>{kHostileArguments[i], "114.0"}));
        EXPECT_EQ(page.Calls()[2 * i + 1].arguments, std::vector<std::string>{kHostileArguments[i]});
        EXPECT_EQ(page.Calls()[2 * n + i].arguments, (std::vector<std::string>{"30.0", kHostileArguments[i]}));
    }
}

// A name is matched whole, without trimming or evaluating it. Both names here begin with a
// function the page does have, and still come back as unknown.
TEST(WebPage, AHostileNameCallsNothing) {
    RecordingPageDocument page;
    CWebPage bridge;
    TraceCapture trace;
    ASSERT_TRUE(bridge.AttachDocument(&page));
    EXPECT_FALSE(bridge.RunPageFunction(R"(BDMap_Rst("0");BSMap_Stack2PolyLine)"));
    EXPECT_FALSE(bridge.RunPageFunction("BDMap_Rst\n"));
    EXPECT_TRUE(page.Lines().empty());
    EXPECT_EQ(trace.Failures(), (std::vector<std::string>{"Unknown name.\r\n", "Unknown name.\r\n"}));
}

// A document whose script object comes and goes: only every other request
// gets one. A batch must then split where the object is missing.
class FlickeringDocument : public PageDocument {
public:
    bool IsHtmlDocument() const override { return true; }
    // The count is tested before it is raised, so requests 0, 2 and 4 get the page and 1 and 3 get
    // null. A caller that asks once and keeps the pointer would miss the gaps.
    PageScript* Script() override { return (m_requests++ % 2 == 0) ? &page : nullptr; }
    RecordingPageDocument page;

private:
    int m_requests = 0;
};

// A script object that answers fewer calls than it was handed.
class ShortAnsweringPage : public RecordingPageDocument {
public:
    // The base class runs all the calls first, and then the second half of the results is dropped.
    // Two calls give one result, three also give one.
    std::vector<PageResult> InvokeEach(const std::vector<PageCall>& calls) override {
        std::vector<PageResult> results = RecordingPageDocument::InvokeEach(calls);
        results.resize(results.size() / 2);
        return results;
    }
};

// What a caller can observe of one run, gathered so that two runs can be compared field by field.
struct Outcome {
    std::vector<bool> results;
    std::vector<std::string> traces;
    std::string failureText;
    std::vector<std::string> pageLines;
};

// Compares the two ways with each other and not with fixed texts, so the same mistake in both
// would pass here; the tests with literal expectations guard against that.
TEST(WebPage, ABatchBehavesLikeItsCallsOneByOne) {
    enum class Attach { None, Page, Null, NotHtml };
    struct Scenario {
        const char* why;
        Attach attach;
        std::function<void(RecordingPageDocument&)> preparePage;
        std::vector<PageCall> calls;
        // Scenarios that leave this out get the usual map functions; the last one replaces them to
        // make the known names unknown.
        std::vector<std::string> functions = MapPageFunctions();
    };
    const std::vector<PageCall> track = {{"BDMap_Rst", {"0"}},
                                         {"BDMap_PopPoints", {"30.003779", "114.011960"}},
                                         {"BDMap_PopPoints", {"30.004000", "114.012000"}},
                                         {"BSMap_Stack2PolyLine", {}}};
    const auto fails = [](const char* name, PageResult code) {
        return [name, code](RecordingPageDocument& page) { page.SetFailure(name, code); };
    };
    const Scenario scenarios[] = {
        {"every call runs", Attach::Page, nullptr, track},
        {"no calls at all", Attach::Page, nullptr, {}},
        {"never attached", Attach::None, nullptr, track},
        {"attach given null", Attach::Null, nullptr, track},
        {"a document that is not HTML", Attach::NotHtml, nullptr, track},
        {"no script object", Attach::Page, [](RecordingPageDocument& p) { p.SetScriptAvailable(false); }, track},
        {"points throw, the rest runs", Attach::Page, fails("BDMap_PopPoints", kPageException), track},
        {"a code without a text", Attach::Page, fails("BSMap_Stack2PolyLine", kNotImplemented), track},
        {"unknown names between known ones", Attach::Page, nullptr,
         {{"BDMap_Rst", {"1"}}, {"Nope", {}}, {"BDMap_PopPoints", {"1", "2"}}, {"Nada", {"x"}}}},
        {"a page without any of the functions", Attach::Page, nullptr,
         {{"Other", {}}, {"BDMap_Rst", {"0"}}, {"BSMap_Stack2PolyLine", {}}}, {"Other"}},
    };

    // Builds everything afresh for each run, so the single run leaves no calls or failure text
    // behind for the batch.
    const auto runScenario = [](const Scenario& s, bool batched) {
        RecordingPageDocument page(s.functions);
        RecordingPageDocument notHtml;
        notHtml.SetHtmlDocument(false);
        if (s.preparePage) s.preparePage(page);
        Outcome outcome;
        CWebPage bridge;
        if (s.attach == Attach::Page) bridge.AttachDocument(&page);
        if (s.attach == Attach::Null) bridge.AttachDocument(nullptr);
        if (s.attach == Attach::NotHtml) bridge.AttachDocument(&notHtml);
        // Starts after the attach, so the trace of a failed attach is not part of the outcome;
        // just the calls are compared.
        TraceCapture trace;
        if (batched) {
            outcome.results.push_back(bridge.RunPageFunctions(s.calls));
            // One delivery is expected even when some or all of the calls fail inside the page.
            // Without a bound page, a script object or any calls, there must be none.
            const bool delivered = s.attach == Attach::Page && !s.calls.empty() && page.Script();
            EXPECT_EQ(page.Deliveries(), delivered ? 1 : 0) << "all calls in one delivery";
        } else {
            bool all = true;
            // The call stands left of "&& all" so that it runs even after a failure. The other way
            // round, the loop would stop calling at the first false and no longer match the batch.
            for (const PageCall& call : s.calls) all = bridge.InvokePageFunction(call.name, call.arguments) && all;
            outcome.results.push_back(all);
        }
        outcome.traces = trace.Lines();
        outcome.failureText = bridge.FailureText();
        outcome.pageLines = page.Lines();
        return outcome;
    };

    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.why);
        const Outcome single = runScenario(s, false);
        const Outcome batch = runScenario(s, true);
        EXPECT_EQ(batch.results, single.results);
        EXPECT_EQ(batch.traces, single.traces);
        EXPECT_EQ(batch.failureText, single.failureText);
        EXPECT_EQ(batch.pageLines, single.pageLines);
    }
}

// Of five calls, the second and fourth meet a missing script object. The rest must still run in
// order, so a batch has to go on past a gap instead of giving up or sending the lost calls later.
TEST(WebPage, ABatchFollowsAScriptObjectThatComesAndGoes) {
    const std::vector<PageCall> calls = {
        {"BDMap_Rst", {"0"}}, {"BDMap_PopPoints", {"1", "2"}}, {"BDMap_PopPoints", {"3", "4"}},
        {"BDMap_PopPoints", {"5", "6"}}, {"BSMap_Stack2PolyLine", {}},
    };
    const auto run = [&](bool batched, std::vector<std::string>& traces) {
        FlickeringDocument document;
        CWebPage bridge;
        bridge.AttachDocument(&document);
        TraceCapture trace;
        bool all = true;
        if (batched) {
            all = bridge.RunPageFunctions(calls);
        } else {
            for (const PageCall& call : calls) all = bridge.InvokePageFunction(call.name, call.arguments) && all;
        }
        traces = trace.Failures();
        EXPECT_FALSE(all);
        // The lambda returns by value, so the lines are copied before the document goes out of
        // scope.
        return document.page.Lines();
    };
    std::vector<std::string> singleTraces, batchTraces;
    const std::vector<std::string> single = run(false, singleTraces);
    EXPECT_EQ(run(true, batchTraces), single);
    EXPECT_EQ(batchTraces, singleTraces);
    EXPECT_EQ(single, (std::vector<std::string>{R"(BDMap_Rst("0"))", R"(BDMap_PopPoints("3","4"))",
                                                "BSMap_Stack2PolyLine()"}));
    // Each gap traces one line and not the pair of an unbound bridge, because the document itself
    // is still attached.
    EXPECT_EQ(singleTraces, (std::vector<std::string>{"Cannot GetScript", "Cannot GetScript"}));
}

// Two calls go out and one result comes back. Success has to be judged by the number of calls
// handed over, since looking at the returned results alone would find nothing wrong; the
// unanswered call gets a failure text of its own.
TEST(WebPage, CallsAPageLeftUnansweredCountAsFailed) {
    ShortAnsweringPage page;
    CWebPage bridge;
    ASSERT_TRUE(bridge.AttachDocument(&page));
    TraceCapture trace;
    EXPECT_FALSE(bridge.RunPageFunctions({{"BDMap_Rst", {"0"}}, {"BSMap_Stack2PolyLine", {}}}));
    EXPECT_EQ(trace.Failures(), std::vector<std::string>{"The page gave no answer.\r\n"});
}

}  // namespace
}  // namespace ostrel
