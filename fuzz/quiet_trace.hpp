// Included by a fuzz target whose code writes trace lines: thousands a second
// on standard error would bury libFuzzer's own report, so libFuzzer's start-up
// hook sends them nowhere. Include it in one source file of the target only.
#pragma once

#include <string_view>

#include "trace.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ostrel::SetTraceSink([](std::string_view, void*) {}, nullptr);
    return 0;
}
