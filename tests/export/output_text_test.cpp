#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "area_units.hpp"
#include "output_text.hpp"

namespace ostrel {
namespace {

std::string Xml(std::string_view text) {
    std::string out;
    AppendXmlText(out, text);
    return out;
}

std::string Csv(std::string_view text) {
    std::string out;
    AppendCsvField(out, text);
    return out;
}

TEST(OutputText, NumbersKeepTheirPointUnderADecimalCommaLocale) {
    // Exports made on a German desktop must still read as numbers elsewhere.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale";
    EXPECT_EQ(FormatFixed(1234.5, 2), "1234.50");
    EXPECT_EQ(FormatDegrees(30.52), "30.5200000");
    EXPECT_EQ(FormatShortest(0.25), "0.25");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(OutputText, DegreesHaveSevenDecimalsOrAsManyAsTheValueNeeds) {
    struct {
        double degrees;
        const char* text;
    } const cases[] = {
        {114.3100003, "114.3100003"},
        {30.0, "30.0000000"},
        {-0.5, "-0.5000000"},
        {30.52000005, "30.52000005"},  // finer than the device writes: kept, not rounded away
        {1e-9, "1e-09"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDegrees(c.degrees), c.text) << c.degrees;
}

TEST(OutputText, XmlTextAndCsvFields) {
    EXPECT_EQ(Xml("<a href='x'>&\"</a>"), "&lt;a href=&apos;x&apos;&gt;&amp;&quot;&lt;/a&gt;");
    EXPECT_EQ(Xml("时间: 1\r\n曲线: 2\r\n"), "时间: 1\n曲线: 2\n");
    EXPECT_EQ(Xml(std::string("a\x00\x0b" "b", 4)), "a\xEF\xBF\xBD\xEF\xBF\xBD" "b");  // not allowed in XML 1.0

    EXPECT_EQ(Csv("面积测量.nmea"), "面积测量.nmea");
    EXPECT_EQ(Csv("a,b"), "\"a,b\"");
    EXPECT_EQ(Csv("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(Csv("two\nlines"), "\"two\nlines\"");
}

TEST(OutputText, RealsAlwaysReadAsReals) {
    struct {
        double value;
        const char* text;
    } const cases[] = {
        {220.0, "220.0"},  // a whole number would be typed Integer by OGR
        {320.13, "320.13"},
        {-0.0, "-0.0"},
        {1e21, "1e+21"},  // the exponent already makes it real
        {0.1, "0.1"},
    };
    for (const auto& c : cases) EXPECT_EQ(AsRealText(FormatShortest(c.value)), c.text) << c.value;
}

// Text cells that a spreadsheet would evaluate as a formula start with an
// apostrophe; others, and numbers, are written as they stand.
TEST(OutputText, CsvTextCellsNeverStartAFormula) {
    const auto text = [](std::string_view cell) {
        std::string out;
        AppendCsvText(out, cell);
        return out;
    };
    struct {
        const char* cell;
        const char* written;
    } const cases[] = {
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"+1+1", "'+1+1"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tcmd", "'\tcmd"},
        {"\rcmd", "\"'\rcmd\""},  // quoted for its line end as well
        {"a=b", "a=b"},  // only the first character counts
        {"", ""},
        {"/data/面积测量.nmea", "/data/面积测量.nmea"},
    };
    for (const auto& c : cases) EXPECT_EQ(text(c.cell), c.written) << c.cell;
}

TEST(OutputText, AreaUnits) {
    const AreaInUnits area = AreaFromSquareMetres(6000.0);
    EXPECT_DOUBLE_EQ(area.mu, 9.0);
    EXPECT_DOUBLE_EQ(area.hectares, 0.6);
    EXPECT_NEAR(area.acres, 1.4826322, 1e-7);
    EXPECT_NEAR(SquareMetresToAcres(4046.8564224), 1.0, 1e-15);
}

}  // namespace
}  // namespace ostrel
