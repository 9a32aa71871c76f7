#include "scan_pattern.hpp"

#include <gtest/gtest.h>

#include <clocale>

namespace ostrel {
namespace {

TEST(ScanPattern, ReadsLikeScanfForTheDirectivesItKnows) {
    struct {
        const char* input;
        const char* pattern;
        int stored;
        int ints[3];
        double doubles[2];
        const char* why;
    } const cases[] = {
        {"12-34", "%d-%d", 2, {12, 34}, {}, "plain integers"},
        {"  7,+8,-9", "%d,%d,%d", 3, {7, 8, -9}, {}, "white space and signs"},
        {"12345", "%04d%d", 2, {1234, 5}, {}, "width stops a number"},
        {"-123", "%02d%d", 2, {-1, 23}, {}, "the sign counts in the width"},
        {"1-2", "%*d-%d", 1, {2}, {}, "a dropped integer stores nothing"},
        {"x", "%d", 0, {}, {}, "no digit: mismatch"},
        {"+", "%d", 0, {}, {}, "a sign alone is no number"},
        {"1;2", "%d,%d", 1, {1}, {}, "a literal mismatch stops the scan"},
        {"30.0,114.5", "%lf,%lf", 2, {}, {30.0, 114.5}, "decimal numbers"},
        {"1e3,-2.5e-1", "%lf,%lf", 2, {}, {1000.0, -0.25}, "exponents"},
        {"99999999999", "%d", 1, {2147483647}, {}, "an oversized integer saturates"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        int ints[3] = {};
        double doubles[2] = {};
        EXPECT_EQ(ScanPattern(c.input, c.pattern, ints, doubles), c.stored);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(ints[i], c.ints[i]);
        for (int i = 0; i < 2; ++i) EXPECT_EQ(doubles[i], c.doubles[i]);
    }
}

// A desktop in a locale with a decimal comma must read the device's numbers
// all the same.
TEST(ScanPattern, IgnoresTheProcessLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr &&
        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    double doubles[2] = {};
    EXPECT_EQ(ScanPattern("30.25,114.5", "%lf,%lf", nullptr, doubles), 2);
    EXPECT_EQ(doubles[0], 30.25);
    EXPECT_EQ(doubles[1], 114.5);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
}  // namespace ostrel
