// Trace lines on standard error: only when asked for with OSTREL_TRACE=1,
// and without the carriage return of a text written for another platform.
#include "trace.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "file_helpers.hpp"

namespace ostrel {
namespace {

// What the trace writes to standard error while `write` runs, caught in a file.
template <typename Write>
std::string StandardErrorOf(Write write) {
    testing::TemporaryFolder folder;
    const std::string path = folder.path() + "/stderr.txt";
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    std::FILE* caught = std::fopen(path.c_str(), "w");
    dup2(fileno(caught), STDERR_FILENO);
    write();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::fclose(caught);
    return testing::ReadFileBytes(path);
}

class TraceTest : public ::testing::Test {
protected:
    void TearDown() override {
        SetTraceSink(nullptr, nullptr);
        unsetenv("OSTREL_TRACE");
    }
};

TEST_F(TraceTest, StandardErrorGetsOneLineEndWhateverTheTextEndsWith) {
    int first = 0;
    const std::string written = StandardErrorOf([&first] {
        first = __LINE__ + 1;
        OSTREL_TRACE("root@quarra: open src file ok...\r\n");
        OSTREL_TRACE("no line end");
        OSTREL_TRACE("a line feed\n");
        OSTREL_TRACE("a carriage return inside\r here\n");
    });
    const auto stamp = [first](int line) { return "trace_test.cpp(" + std::to_string(first + line) + "): "; };
    EXPECT_EQ(written, stamp(0) + "root@quarra: open src file ok...\n" + stamp(1) + "no line end\n" + stamp(2) +
                           "a line feed\n" + stamp(3) + "a carriage return inside\r here\n");
}

TEST_F(TraceTest, LinesAreWrittenOnlyWhenAskedFor) {
    const struct {
        const char* setting;  // nullptr: not set
        bool written;
    } cases[] = {{nullptr, false}, {"0", false}, {"", false}, {"yes", false}, {"1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(unset)");
        SetTraceSink(nullptr, nullptr);
        if (c.setting) {
            setenv("OSTREL_TRACE", c.setting, 1);
        } else {
            unsetenv("OSTREL_TRACE");
        }
        const std::string written = StandardErrorOf([] {
            TraceOnlyWhenAsked();
            OSTREL_TRACE("root@quarra: can't open src file...\r\n");
        });
        EXPECT_EQ(written.find("root@quarra: can't open src file...\n") != std::string::npos, c.written) << written;
    }
}

}  // namespace
}  // namespace ostrel
