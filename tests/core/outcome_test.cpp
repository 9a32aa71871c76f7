#include "outcome.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

namespace ostrel {
namespace {

TEST(FailureLine, NamesWhatFailedBeforeTheReasonWhereThereIsOne) {
    struct Case {
        const char* why;
        Failure failure;
        const char* line;
    } const cases[] = {
        {"a path and a reason", {"/tmp/out.csv", ENOSPC, "cannot write: No space left on device"},
         "/tmp/out.csv: cannot write: No space left on device"},
        {"a reason alone", {"", 0, "give -o OUT"}, "give -o OUT"},
        {"what failed alone", {"the tile cache", 0, ""}, "the tile cache"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.failure.Line(), c.line);
        const Outcome outcome = c.failure;
        EXPECT_FALSE(outcome);
        EXPECT_EQ(outcome.Line(), c.line);
        EXPECT_EQ(outcome.ErrorNumber(), c.failure.errorNumber);
    }
}

TEST(OutcomeTest, DoneSaysNothing) {
    const Outcome done;
    EXPECT_TRUE(done);
    EXPECT_EQ(done.Line(), "");
    EXPECT_EQ(done.ErrorNumber(), 0);
}

TEST(ResultTest, HoldsTheValueOrTheFailureNeverBoth) {
    const Result<std::string> made = std::string("map-id");
    ASSERT_TRUE(made);
    EXPECT_EQ(*made, "map-id");
    EXPECT_TRUE(made.outcome());

    const Result<std::unique_ptr<int>> failed = Outcome::Failed("maps/x.mbtiles", "not an MBTiles file", EINVAL);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.Line(), "maps/x.mbtiles: not an MBTiles file");
    EXPECT_EQ(failed.failure().errorNumber, EINVAL);
}

}  // namespace
}  // namespace ostrel
