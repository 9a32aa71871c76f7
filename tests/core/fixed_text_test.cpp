#include "fixed_text.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

namespace ostrel {
namespace {

std::string Printf(double value) {
    char text[kFixedTextSize];
    std::snprintf(text, sizeof text, "%lf", value);
    return text;
}

std::string Fast(double value) {
    char text[kFixedTextSize];
    const size_t length = FormatFixed6(value, text);
    EXPECT_EQ(length, std::strlen(text));
    return text;
}

TEST(FixedText, WritesWhatPrintfWrites) {
    const double cases[] = {
        30.003779, 114.01196023381772, 0.0, -0.0, 0.006, 0.0065, -3.7, 1e-7, -1e-7, 0.0000005,
        // exact binary ties at the sixth decimal: printf rounds them to even
        0.0078125, 1.0000025, 2.5e-6 + 64.0, 0.5, 123456789.123456789, DBL_MAX, -DBL_MAX, DBL_MIN,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
    };
    for (double value : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(Fast(value), Printf(value));
    }
}

TEST(FixedText, AgreesWithPrintfOverManyPositions) {
    std::mt19937_64 random(20150409);
    std::uniform_real_distribution<double> degrees(-180.0, 180.0);
    for (int i = 0; i < 200000; ++i) {
        // Every third value is a dyadic fraction, where ties can occur.
        const double value = i % 3 == 0 ? std::ldexp(static_cast<double>(random() % 1000000), -7) : degrees(random);
        ASSERT_EQ(Fast(value), Printf(value)) << value;
    }
}

}  // namespace
}  // namespace ostrel
