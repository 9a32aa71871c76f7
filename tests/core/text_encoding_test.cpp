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

TEST(TextEncoding, TellsWellFormedUtf8FromItsMaximalIllFormedParts) {
    struct {
        std::string text;
        size_t length;     // of the character at the start; 0 for none
        size_t illFormed;  // bytes one U+FFFD stands for, where length is 0
        const char* why;
    } const cases[] = {
        {"a", 1, 1, "ASCII"},
        {"\xC3\xA9", 2, 1, "two bytes"},
        {"\xE6\xB5\x8B", 3, 1, "three bytes: 测"},
        {"\xF0\x9F\x98\x80", 4, 1, "four bytes"},
        {"\xC3\xE6", 0, 1, "a lead byte without its continuation"},
        {"\xE6\xBB\xFD", 0, 2, "three-byte lead and one good continuation"},
        {"\xE6\xB5", 0, 2, "cut short by the end of the text"},
        {"\xC0\xAF", 0, 1, "overlong slash"},
        {"\xED\xA0\x80", 0, 1, "a surrogate"},
        {"\xF4\x90\x80\x80", 0, 1, "beyond U+10FFFF"},
        {"\x80", 0, 1, "a continuation byte alone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        size_t illFormed = 99;
        EXPECT_EQ(WellFormedUtf8Length(c.text, 0, illFormed), c.length);
        if (c.length == 0) {
            EXPECT_EQ(illFormed, c.illFormed);
        }
    }
}

}  // namespace
}  // namespace ostrel
