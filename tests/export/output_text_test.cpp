#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "area_units.hpp"
#include "output_text.hpp"

namespace ostrel {
namespace {

std::string Json(std::string_view text) {
    std::string out;
    AppendJsonString(out, text);
    return out;
}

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

TEST(OutputText, JsonStrings) {
    EXPECT_EQ(Json("面积: 1234.5平方米\r\n"), "\"面积: 1234.5平方米\\r\\n\"");
    EXPECT_EQ(Json("a\"b\\c\td"), "\"a\\\"b\\\\c\\td\"");
    EXPECT_EQ(Json(std::string("\x01\x1f\x7f", 3)), "\"\\u0001\\u001f\\u007f\"");
    // Bytes that are not UTF-8 (GBK of "面积", a lone lead byte, an overlong
    // slash, a surrogate) become U+FFFD, one per maximal ill-formed part as
    // Unicode recommends (here C3 | E6 BB | FD), so the file stays valid.
    EXPECT_EQ(Json("\xC3\xE6\xBB\xFD"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"");
    EXPECT_EQ(Json("a\xE6"), "\"a\xEF\xBF\xBD\"");
    EXPECT_EQ(Json("\xC0\xAF"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\"");
    EXPECT_EQ(Json("\xED\xA0\x80"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"");
    EXPECT_EQ(Json("\xF0\x9F\x8C\xBE"), "\"\xF0\x9F\x8C\xBE\"");  // four bytes, valid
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

TEST(OutputText, AreaUnits) {
    const AreaInUnits area = AreaFromSquareMetres(6000.0);
    EXPECT_DOUBLE_EQ(area.mu, 9.0);
    EXPECT_DOUBLE_EQ(area.hectares, 0.6);
    EXPECT_NEAR(area.acres, 1.4826322, 1e-7);
    EXPECT_NEAR(SquareMetresToAcres(4046.8564224), 1.0, 1e-15);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class WriteOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ostrel-output-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string folder_;
};

TEST_F(WriteOutputTest, ReplacesAFileWholeWithTheModeItHad) {
    const std::string path = folder_ + "/track.kml";
    std::string error;
    ASSERT_TRUE(WriteOutput(path, "first", error)) << error;
    chmod(path.c_str(), 0640);
    ASSERT_TRUE(WriteOutput(path, "second", error)) << error;
    EXPECT_EQ(ReadAll(path), "second");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // Nothing of the temporary file is left beside it.
    const std::filesystem::directory_iterator listing(folder_);
    EXPECT_EQ(std::distance(begin(listing), end(listing)), 1);
}

TEST_F(WriteOutputTest, FailuresSayWhereAndWhy) {
    std::string error;
    EXPECT_FALSE(WriteOutput(folder_ + "/no/such/folder/track.gpx", "x", error));
    EXPECT_NE(error.find("/no/such/folder/track.gpx: cannot write: No such file or directory"), std::string::npos)
        << error;
    // A folder where the file should be: the text is not lost into it.
    EXPECT_FALSE(WriteOutput(folder_, "x", error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

TEST_F(WriteOutputTest, WritesThroughWhatIsNoRegularFile) {
    // -o /dev/stdout and the like must not be replaced by a file.
    const std::string fifo = folder_ + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::FILE* reader = nullptr;
    std::string error;
    const pid_t child = fork();
    if (child == 0) _exit(WriteOutput(fifo, "through the pipe", error) ? 0 : 1);
    reader = std::fopen(fifo.c_str(), "rb");
    ASSERT_NE(reader, nullptr);
    char text[64] = {};
    const size_t got = std::fread(text, 1, sizeof text - 1, reader);
    std::fclose(reader);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(std::string(text, got), "through the pipe");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    struct stat info {};
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

}  // namespace
}  // namespace ostrel
