#include "text_encoding.hpp"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

TEST(TextEncoding, ConvertsBetweenUtf8AndGbk) {
    struct {
        const char* utf8;
        const char* gbk;
        const char* why;
    } const cases[] = {
        {"测量", "\xB2\xE2\xC1\xBF", "the word every name carries"},
        {"时间: ", "\xCA\xB1\xBC\xE4: ", "mixed with ASCII"},
        {"面积: 1.5平方米(2亩)", "\xC3\xE6\xBB\xFD: 1.5\xC6\xBD\xB7\xBD\xC3\xD7(2\xC4\xB6)", "a result line"},
        {"", "", "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk);
        EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8);
    }
}

TEST(TextEncoding, SubstitutesWhatCannotBeConverted) {
    EXPECT_EQ(Utf8ToGbk("a😀b"), "a?b") << "no GBK form";
    EXPECT_EQ(Utf8ToGbk("a\xFF" "b"), "a?b") << "not UTF-8";
    EXPECT_EQ(Utf8ToGbk("a\xE6\xB5"), "a?") << "cut short at the end";
    EXPECT_EQ(GbkToUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b") << "not GBK";
    EXPECT_EQ(GbkToUtf8("a\xB2"), "a\xEF\xBF\xBD") << "a lone lead byte at the end";
}

}  // namespace
}  // namespace ostrel
