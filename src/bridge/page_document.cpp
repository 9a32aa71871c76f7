#include "page_document.hpp"

namespace ostrel {

std::vector<PageResult> PageScript::InvokeEach(const std::vector<PageCall>& calls) {
    std::vector<PageResult> results;
    results.reserve(calls.size());
    for (const PageCall& call : calls) {
        PageResult result = LookUp(call.name);
        if (result == kPageOk) result = Invoke(call.name, call.arguments);
        results.push_back(result);
    }
    return results;
}

}  // namespace ostrel
