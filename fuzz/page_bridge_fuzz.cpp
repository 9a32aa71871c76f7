// The bridge's argument encoding. Arbitrary names and argument strings go
// through CWebPage, one call at a time and in batches, to a recording page
// that defines some of the names and fails some of its calls:
//   - the page receives exactly the calls that should run, with exactly the
//     strings sent, in order; every result and failure text is the one the
//     outcome calls for; a batch reaches the page in one delivery;
//   - JsonString in script mode always yields one valid JSON string literal (checked
//     with a strict decoder of our own) that never holds '<', a raw control
//     character or a raw U+2028/U+2029, and that decodes to its input when
//     the input is well-formed UTF-8;
//   - the recorded line of each call reads back as its name and arguments.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "json_text.hpp"
#include "recording_page.hpp"
#include "text_checks.hpp"
#include "quiet_trace.hpp"
#include "web_page.hpp"

namespace {

using namespace ostrel;

void CheckEncoding(const std::string& text) {
    const std::string json = JsonString(text, JsonTextMode::Script);
    const std::optional<std::string> decoded = testing::DecodeWholeJsonString(json);
    OSTREL_REQUIRE(decoded.has_value());
    if (testing::IsValidUtf8(text)) OSTREL_REQUIRE(*decoded == text);
    OSTREL_REQUIRE(json.find('<') == std::string::npos);
    OSTREL_REQUIRE(json.find("\xE2\x80\xA8") == std::string::npos);
    OSTREL_REQUIRE(json.find("\xE2\x80\xA9") == std::string::npos);
    for (char c : json) OSTREL_REQUIRE(static_cast<unsigned char>(c) >= 0x20);
}

// The line "name(\"a\",\"b\")" read back into its arguments.
void CheckLine(const std::string& line, const PageCall& call) {
    OSTREL_REQUIRE(line.compare(0, call.name.size(), call.name) == 0);
    std::size_t at = call.name.size();
    OSTREL_REQUIRE(at < line.size() && line[at] == '(');
    ++at;
    for (std::size_t i = 0; i < call.arguments.size(); ++i) {
        if (i > 0) {
            OSTREL_REQUIRE(at < line.size() && line[at] == ',');
            ++at;
        }
        const std::optional<std::string> argument = testing::DecodeJsonString(line, at);
        OSTREL_REQUIRE(argument.has_value());
        if (testing::IsValidUtf8(call.arguments[i])) OSTREL_REQUIRE(*argument == call.arguments[i]);
    }
    OSTREL_REQUIRE(at + 1 == line.size() && line[at] == ')');
}

enum class Binding { Page, NoDocument, NotHtml, NoScript };

// What one call should come to, given the page's set-up.
struct Outcome {
    bool runs;
    std::string failureText;  // after "JSCall Error:\n", when it does not run
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const Binding binding = input.PickValueInArray({Binding::Page, Binding::Page, Binding::Page,
                                                    Binding::NoDocument, Binding::NotHtml, Binding::NoScript});

    std::vector<std::string> names = MapPageFunctions();
    for (int i = input.ConsumeIntegralInRange(0, 2); i > 0; --i) names.push_back(input.ConsumeRandomLengthString(32));
    const std::size_t defined = names.size();
    names.push_back(input.ConsumeRandomLengthString(32));  // perhaps undefined
    RecordingPageDocument page(std::vector<std::string>(names.begin(), names.begin() + defined));
    std::map<std::string, PageResult> failures;
    for (int i = input.ConsumeIntegralInRange(0, 2); i > 0; --i) {
        const std::string& name = names[input.ConsumeIntegralInRange<std::size_t>(0, names.size() - 1)];
        const PageResult code = input.PickValueInArray(
            {kPageException, kPageNoAnswer, kPageTimeout, kPageUnknownName, input.ConsumeIntegral<PageResult>()});
        if (code == kPageOk) continue;
        page.SetFailure(name, code);
        failures[name] = code;
    }
    page.SetHtmlDocument(binding != Binding::NotHtml);
    page.SetScriptAvailable(binding != Binding::NoScript);

    CWebPage web;
    web.AttachDocument(binding == Binding::NoDocument ? nullptr : &page);

    const auto expect = [&](const std::string& name) -> Outcome {
        if (binding != Binding::Page) return {false, "Cannot GetScript"};
        if (page.LookUp(name) != kPageOk) return {false, CWebPage::DescribeResult(kPageUnknownName)};
        const auto failure = failures.find(name);
        if (failure != failures.end()) return {false, CWebPage::DescribeResult(failure->second)};
        return {true, ""};
    };

    std::vector<PageCall> expectedCalls;
    // What the attach left, until a call fails.
    std::string expectedFailure;
    if (binding == Binding::NoDocument) expectedFailure = "JSCall Error:\nNULL pointer";
    if (binding == Binding::NotHtml) expectedFailure = "JSCall Error:\nFailed to get HTML document COM object";
    int expectedDeliveries = 0;
    for (int op = input.ConsumeIntegralInRange(1, 24); op > 0 && input.remaining_bytes() > 0; --op) {
        const bool batch = input.ConsumeBool();
        const int callCount = batch ? input.ConsumeIntegralInRange(0, 6) : 1;
        std::vector<PageCall> calls;
        for (int i = 0; i < callCount; ++i) {
            PageCall call;
            call.name = names[input.ConsumeIntegralInRange<std::size_t>(0, names.size() - 1)];
            for (int a = input.ConsumeIntegralInRange(0, batch ? 3 : 2); a > 0; --a) {
                call.arguments.push_back(input.ConsumeRandomLengthString(64));
                CheckEncoding(call.arguments.back());
            }
            calls.push_back(std::move(call));
        }
        bool allRun = true;
        for (const PageCall& call : calls) {
            const Outcome outcome = expect(call.name);
            allRun = allRun && outcome.runs;
            if (outcome.runs) expectedCalls.push_back(call);
            else expectedFailure = "JSCall Error:\n" + outcome.failureText;
        }
        bool ran = false;
        if (batch) {
            ran = web.RunPageFunctions(calls);
            if (binding == Binding::Page && !calls.empty()) ++expectedDeliveries;
        } else {
            const PageCall& call = calls.front();
            const std::vector<std::string>& a = call.arguments;
            switch (a.size()) {
                case 0: ran = web.RunPageFunction(call.name); break;
                case 1: ran = web.RunPageFunction(call.name, a[0]); break;
                default: ran = web.RunPageFunction(call.name, a[0], a[1]); break;
            }
        }
        OSTREL_REQUIRE(ran == allRun);
        OSTREL_REQUIRE(web.FailureText() == expectedFailure);
    }

    const std::vector<PageCall>& received = page.Calls();
    OSTREL_REQUIRE(received.size() == expectedCalls.size());
    OSTREL_REQUIRE(page.Lines().size() == received.size());
    for (std::size_t i = 0; i < received.size(); ++i) {
        OSTREL_REQUIRE(received[i].name == expectedCalls[i].name);
        OSTREL_REQUIRE(received[i].arguments == expectedCalls[i].arguments);
        CheckLine(page.Lines()[i], received[i]);
    }
    OSTREL_REQUIRE(page.Deliveries() == expectedDeliveries);
    return 0;
}
