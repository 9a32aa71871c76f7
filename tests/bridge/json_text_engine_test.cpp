// The web view's own script engine reads the encoded literals back: once as
// JSON, once as a literal in script text, the two ways a page can be handed
// one. Both must give the original text, whatever it holds.
#include "json_text.hpp"

#include <jsc/jsc.h>

#include <gtest/gtest.h>

#include <string>

namespace ostrel {
namespace {

using namespace std::string_literals;

class ScriptEngine : public ::testing::Test {
protected:
    ~ScriptEngine() override { g_object_unref(m_context); }

    // The UTF-8 text of the string value that `code` evaluates to; `failure`
    // receives the engine's exception message, if any.
    std::string Evaluate(const std::string& code, std::string& failure) {
        jsc_context_clear_exception(m_context);
        JSCValue* value = jsc_context_evaluate(m_context, code.data(), static_cast<gssize>(code.size()));
        failure.clear();
        if (JSCException* exception = jsc_context_get_exception(m_context)) {
            failure = jsc_exception_get_message(exception);
        }
        std::string text;
        if (value && jsc_value_is_string(value)) {
            GBytes* bytes = jsc_value_to_string_as_bytes(value);
            gsize size = 0;
            const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
            text.assign(data, size);
            g_bytes_unref(bytes);
        }
        if (value) g_object_unref(value);
        return text;
    }

    // Sets the global `literal` to the encoded text as a plain string value,
    // without passing it through script text.
    void SetLiteral(const std::string& literal) {
        GBytes* bytes = g_bytes_new(literal.data(), literal.size());
        JSCValue* value = jsc_value_new_string_from_bytes(m_context, bytes);
        jsc_context_set_value(m_context, "literal", value);
        g_object_unref(value);
        g_bytes_unref(bytes);
    }

    JSCContext* m_context = jsc_context_new();
};

TEST_F(ScriptEngine, ReadsTheTextBackExactly) {
    const std::string texts[] = {
        "",
        "30.003779",
        R"(a"b\c\"d)",
        "line\nbreak\r\n\ttab",
        "a\0b\x01\x1f\x7f"s,
        "a\u2028b\u2029c",
        "</script><script>alert(1)</script><!--",
        "\");alert(1);(\"",
        "'`${alert(1)}`'",
        "面积测量 é 😀 \U0010FFFF",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const std::string literal = JsonString(text, JsonTextMode::Script);
        std::string failure;
        SetLiteral(literal);
        EXPECT_EQ(Evaluate("JSON.parse(literal)", failure), text);
        EXPECT_EQ(failure, "");
        EXPECT_EQ(Evaluate("(" + literal + ")", failure), text);
        EXPECT_EQ(failure, "");
    }
}

TEST_F(ScriptEngine, AcceptsInvalidUtf8AsReplacementCharacters) {
    const std::string texts[] = {"a\x80" "b", "\xED\xA0\x80", "\xE6\xB5\"", "\xF0\x9F\x98<", "\xFF"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        const std::string literal = JsonString(text, JsonTextMode::Script);
        std::string failure;
        SetLiteral(literal);
        const std::string parsed = Evaluate("JSON.parse(literal)", failure);
        EXPECT_EQ(failure, "");
        EXPECT_NE(parsed.find("\xEF\xBF\xBD"), std::string::npos);
        EXPECT_EQ(Evaluate("(" + literal + ")", failure), parsed);
    }
}

}  // namespace
}  // namespace ostrel
