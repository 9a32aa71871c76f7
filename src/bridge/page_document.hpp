// The map page as native code sees it: a document with a script object whose
// global functions can be looked up by name and called with string arguments.
//
// Two implementations exist: the web view's (the real page in WebKitGTK) and
// an in-process recording page for the tests and the command-line tool.
// Names and arguments are data: an implementation must hand them to the page
// exactly as given and never splice them into code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// Outcome codes of page operations, in the style of the platform result codes
// the script bridge describes to developers: zero is success, anything
// negative a failure with a text of its own (see DescribeResult).
using PageResult = std::int32_t;
constexpr PageResult kPageOk = 0;
constexpr PageResult kPageUnknownName = static_cast<PageResult>(0x80020006u);  // no such function
constexpr PageResult kPageException = static_cast<PageResult>(0x80020009u);    // the function threw
constexpr PageResult kPageNoAnswer = static_cast<PageResult>(0x80004005u);     // no page, or no reply
constexpr PageResult kPageTimeout = static_cast<PageResult>(0x800705B4u);      // no reply in time

// One call of a page function: its name and its string arguments, in order.
struct PageCall {
    std::string name;
    std::vector<std::string> arguments;
};

// The page's script object.
class PageScript {
public:
    virtual ~PageScript() = default;

    // kPageOk when the page defines a global function of that name.
    virtual PageResult LookUp(std::string_view name) = 0;

    // Calls the function synchronously with the arguments as its parameters,
    // first argument first; kPageException when it throws.
    virtual PageResult Invoke(std::string_view name, const std::vector<std::string>& arguments) = 0;

    // Looks up and calls each function in order, as LookUp then Invoke would,
    // and gives one result per call: the lookup's failure, the call's
    // failure, or kPageOk. A later call runs whatever an earlier one gave.
    // An implementation may deliver several calls at once; this one does not.
    virtual std::vector<PageResult> InvokeEach(const std::vector<PageCall>& calls);
};

// The document shown in the browser.
class PageDocument {
public:
    virtual ~PageDocument() = default;

    // False for a document that is not an HTML page (nothing to script).
    virtual bool IsHtmlDocument() const = 0;

    // The page's script object, or null when it has none. Owned by the document.
    virtual PageScript* Script() = 0;
};

}  // namespace ostrel
