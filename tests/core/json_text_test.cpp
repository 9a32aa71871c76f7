#include "json_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ostrel {
namespace {

using namespace std::string_literals;

struct EncodingCase {
    std::string text;
    std::string literal;
    const char* why;
};

void ExpectEncodings(const EncodingCase* begin, const EncodingCase* end, JsonTextMode mode = JsonTextMode::Script) {
    for (const EncodingCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->why);
        EXPECT_EQ(JsonString(c->text, mode), c->literal);
    }
}

// Text handed to the page's script engine.
TEST(JsonString, EscapesWhatCouldEndTheLiteralOrTheScript) {
    const EncodingCase cases[] = {
        {"", R"("")", "empty"},
        {"30.003779", R"("30.003779")", "a coordinate, as the import sends them"},
        {R"(a"b)", R"("a\"b")", "a quote would end the literal"},
        {R"(a\b)", R"("a\\b")", "a backslash would start an escape"},
        {R"(\")", R"("\\\"")", "backslash then quote: both escaped, in order"},
        {"a\nb\rc\td\be\ff", R"("a\nb\rc\td\be\ff")", "controls with a short escape"},
        {"\x01\x1f\x7f"s, R"("\u0001\u001f\u007f")", "other controls, and DEL, as \\u00XX"},
        {"a\0b"s, R"("a\u0000b")", "a NUL inside the text"},
        {"</script><script>alert(1)</script>", R"("\u003c/script>\u003cscript>alert(1)\u003c/script>")",
         "no '</' can close the script element"},
        {"<!--", R"("\u003c!--")", "nor open an HTML comment"},
        {"a\u2028b\u2029c", R"("a\u2028b\u2029c")", "line and paragraph separators end a line in older engines"},
        {"面积测量 é 😀", "\"面积测量 é 😀\"", "other characters stay as their UTF-8 bytes"},
        {"\");alert(1);(\"", R"("\");alert(1);(\"")", "an attempt to break out of a call's argument"},
        {"'`${x}`'", R"("'`${x}`'")", "single quotes and template syntax mean nothing in a double-quoted literal"},
    };
    ExpectEncodings(std::begin(cases), std::end(cases));
}

// Text for files and programs: '<' and the separators are only a script's
// concern, and stay as they are.
TEST(JsonString, DataKeepsWhatOnlyAScriptEngineFears) {
    const EncodingCase cases[] = {
        {"面积: 1234.5平方米\r\n", "\"面积: 1234.5平方米\\r\\n\"", "the device's results text"},
        {"a\"b\\c\td", R"("a\"b\\c\td")", "quote, backslash, tab"},
        {"\x01\x1f\x7f"s, R"("\u0001\u001f\u007f")", "other controls, and DEL, as \\u00XX"},
        {"</kml>", R"("</kml>")", "'<' as it stands"},
        {"a\u2028b\u2029c", "\"a\u2028b\u2029c\"", "the separators as they stand"},
        {"\xC3\xE6\xBB\xFD", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"", "GBK of 面积: C3 | E6 BB | FD"},
        {"a\xE6", "\"a\xEF\xBF\xBD\"", "a lone lead byte"},
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\"", "an overlong slash"},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"", "a surrogate"},
        {"\xF0\x9F\x8C\xBE", "\"\xF0\x9F\x8C\xBE\"", "four bytes, valid"},
    };
    ExpectEncodings(std::begin(cases), std::end(cases), JsonTextMode::Data);

    std::string out = "[";
    AppendJsonString(out, "x", JsonTextMode::Data);
    EXPECT_EQ(out, "[\"x\"") << "appended after what the text held";
}

TEST(JsonString, ReplacesInvalidUtf8) {
    const std::string fffd = "\xEF\xBF\xBD";
    const EncodingCase cases[] = {
        {"a\x80" "b", "\"a" + fffd + "b\"", "a stray continuation byte"},
        {"\xFF\xFE", "\"" + fffd + fffd + "\"", "bytes that never occur in UTF-8"},
        {"\xC0\xAF", "\"" + fffd + fffd + "\"", "overlong '/', two ill-formed parts"},
        {"\xE0\x80\xAF", "\"" + fffd + fffd + fffd + "\"", "overlong three-byte form"},
        {"\xED\xA0\x80", "\"" + fffd + fffd + fffd + "\"", "a UTF-16 surrogate written as UTF-8"},
        {"\xF4\x90\x80\x80", "\"" + fffd + fffd + fffd + fffd + "\"", "beyond U+10FFFF"},
        {"a\xE6\xB5", "\"a" + fffd + "\"", "cut short at the end: one replacement for the whole part"},
        {"\xE6\xB5\"", "\"" + fffd + "\\\"\"", "cut short before a quote: the quote is still escaped"},
        {"\xF0\x9F\x98" "<", "\"" + fffd + "\\u003c\"", "cut short before a '<': still escaped"},
        {"\xB2\xE2\xC1\xBF", "\"" + fffd + fffd + fffd + fffd + "\"", "GBK bytes are not UTF-8"},
        {"\xF4\x8F\xBF\xBF", "\"\xF4\x8F\xBF\xBF\"", "U+10FFFF, the last code point, is valid"},
        {"\xEE\x80\x80", "\"\xEE\x80\x80\"", "U+E000, just past the surrogates, is valid"},
    };
    ExpectEncodings(std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace ostrel
