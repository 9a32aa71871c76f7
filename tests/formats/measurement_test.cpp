/*
 * Checks how a device measurement file becomes a table of points, a time per point and a block of
 * result text, and how its file name gives the kind and start time. Reader tests send literal
 * bytes through ReadBytes, or a fixture through ReadFile; both call BeginLoad and then let
 * ReadMeasurementFile take the lines from a LineReader. BeginLoad has to come first, since its
 * stamp supplies the first line of the results and the time key of the points. Result text is held
 * in GBK and most expectations are UTF-8, so comparisons convert one side.
 */
#include "measurement.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "clock_time.hpp"
#include "input_file.hpp"
#include "line_reader.hpp"
#include "loaded_measurement.hpp"
#include "measurement_name.hpp"
#include "measurement_reader.hpp"
#include "sample_files.hpp"
#include "text_encoding.hpp"

namespace ostrel {
namespace {

// Reads `bytes` as a file would be read, into a fresh measurement started for
// the given stamp.
std::unique_ptr<LoadedMeasurement> ReadBytes(const std::string& bytes,
                                             MeasurementStamp stamp = {2015, 4, 9, 20, 25, 0}) {
    // Bad lines do not fail here; they show up as counters and missing rows, so callers assert on
    // the returned object. The default stamp, 20:25:00, is what kStampLine and the expected time
    // key of 202500 rest on, so changing it breaks those tests.
    auto m = std::make_unique<LoadedMeasurement>();
    BeginLoad(*m, "面积测量.nmea", SourceFormat::DeviceFile, MeasurementKind::Area, stamp);
    LineReader lines(bytes);
    ReadMeasurementFile(lines, *m);
    return m;
}

// Reads a file from the disk the same way.
std::unique_ptr<LoadedMeasurement> ReadFile(const std::string& path) {
    auto m = std::make_unique<LoadedMeasurement>();
    MeasurementStamp stamp;
    ParseMeasurementStamp(FileNameOf(path), stamp);
    // Area is passed for every path, even for a fixture named for a distance or a length and
    // width, so a test of the kind could not rely on this helper.
    BeginLoad(*m, path, SourceFormat::DeviceFile, MeasurementKind::Area, stamp);
    // The file has to stay open until the reading is done, because the LineReader works on its
    // descriptor. Open also gets the load state, which the fixture test checks afterwards.
    InputFile file;
    EXPECT_TRUE(file.Open(path, m->state)) << path;
    LineReader lines(file.Descriptor(), kLargestInputFile);
    ReadMeasurementFile(lines, *m);
    return m;
}

// Gives the raw GBK bytes up to the first NUL. Length checks need this form: 时间 takes 4 bytes here
// but 6 in UTF-8.
std::string Results(const LoadedMeasurement& m) { return m.records.results.bytes; }
std::string ResultsUtf8(const LoadedMeasurement& m) { return ResultsTextAsUtf8(m.records.results); }

const char* const kStampLine = "时间: 2015-04-09 20:25:00\r\n";

// A name needs both .nmea, in lower case but at any position, and a kind word. 车载面积测量 holds two
// kind words and area wins, so another order of the tests in the classifier would change the kind
// of such files.
TEST(MeasurementName, ClassifiesByExtensionAndKindWord) {
    struct {
        const char* name;
        std::optional<MeasurementKind> kind;
        const char* why;
    } const cases[] = {
        {"面积测量2015年04月09日20时25分00秒.nmea", MeasurementKind::Area, "the device's own name"},
        {"车载测量2015年04月09日20时25分00秒.nmea", MeasurementKind::Vehicle, "vehicle"},
        {"长宽测量2015年04月09日20时25分00秒.nmea", MeasurementKind::LengthWidth, "length and width"},
        {"距离测量2015年04月09日20时25分00秒.nmea", MeasurementKind::Distance, "distance"},
        {"车载面积测量.nmea", MeasurementKind::Area, "area is tested before vehicle"},
        {"车载测量2015年04月09日20时25分00秒.nmea.bak", MeasurementKind::Vehicle, ".nmea may stand anywhere"},
        {"面积测量2015年04月09日20时25分00秒.NMEA", std::nullopt, "the extension is case sensitive"},
        {"面积测量2015年04月09日20时25分00秒.txt", std::nullopt, "no .nmea"},
        {"测量2015年04月09日20时25分00秒.nmea", std::nullopt, "no kind word"},
        {"", std::nullopt, "empty name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ClassifyMeasurementName(c.name), c.kind);
    }
}

// A path that ends in a slash has an empty file name, which the classifier gives no kind.
// IsVehicleName looks for its own word alone: a name with both 面积 and 车载 passes, although
// ClassifyMeasurementName puts area first.
TEST(MeasurementName, FileNameIsWhatFollowsTheLastSlash) {
    EXPECT_EQ(FileNameOf("/home/farmer/田/面积测量.nmea"), "面积测量.nmea");
    EXPECT_EQ(FileNameOf("面积测量.nmea"), "面积测量.nmea");
    EXPECT_EQ(FileNameOf("/tmp/"), "");
    EXPECT_TRUE(IsVehicleName("面积车载测量.nmea"));
    EXPECT_FALSE(IsVehicleName("面积测量.nmea"));
}

// Reading starts right after the first 测量 and stops at the first character that does not fit. For
// 20151年 the width of four takes 2015, a 1 stands where 年 is needed, and month to second stay
// zero. The return value says only that 测量 was found, not that a number was read.
TEST(MeasurementStampTest, ReadsTheNameAsTheDevicePatternDoes) {
    struct {
        const char* name;
        bool found;
        MeasurementStamp stamp;
        const char* why;
    } const cases[] = {
        {"面积测量2015年04月09日20时25分00秒.nmea", true, {2015, 4, 9, 20, 25, 0}, "full match"},
        {"车载测量2015年04月09日20时25分00秒.nmea.bak", true, {2015, 4, 9, 20, 25, 0}, "trailing text"},
        {"面积测量 2015年 4月 9日20时25分00秒.nmea", true, {2015, 4, 9, 20, 25, 0}, "spaces before numbers are skipped"},
        {"面积测量2015年04月.nmea", true, {2015, 4, 0, 0, 0, 0}, "fields not reached are zero, not stale"},
        {"面积测量.nmea", true, {0, 0, 0, 0, 0, 0}, "nothing to read"},
        {"面积测量20151年04月09日20时25分00秒.nmea", true, {2015, 0, 0, 0, 0, 0}, "%04d reads four digits at most"},
        {"面积测量-015年04月09日20时25分00秒.nmea", true, {-15, 4, 9, 20, 25, 0}, "the sign counts in the width"},
        {"面积2015年04月09日20时25分00秒.nmea", false, {7, 7, 7, 7, 7, 7}, "no 测量: untouched"},
        {"距离测量测量2016年01月02日03时04分05秒.nmea", true, {0, 0, 0, 0, 0, 0}, "the first 测量 counts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Starting from sevens tells a field that was set to zero from one that was left
        // untouched.
        MeasurementStamp stamp{7, 7, 7, 7, 7, 7};
        EXPECT_EQ(ParseMeasurementStamp(c.name, stamp), c.found);
        EXPECT_EQ(stamp.year, c.stamp.year);
        EXPECT_EQ(stamp.month, c.stamp.month);
        EXPECT_EQ(stamp.day, c.stamp.day);
        EXPECT_EQ(stamp.hour, c.stamp.hour);
        EXPECT_EQ(stamp.minute, c.stamp.minute);
        EXPECT_EQ(stamp.second, c.stamp.second);
    }
}

TEST(MeasurementStart, WritesTheStampLineAndEmptiesTheTable) {
    auto m = std::make_unique<Measurement>();
    m->table.count = 2;
    // Point 5 lies beyond the count of 2, so clearing only the counted points would leave it
    // behind.
    m->table.points[5] = TrackPoint{1, 2, 3};
    std::strcpy(m->results.bytes, "old");
    m->stamp = {2015, 4, 9, 20, 25, 0};
    StartMeasurement(*m);
    EXPECT_EQ(ResultsTextAsUtf8(m->results), kStampLine);
    EXPECT_EQ(m->table.count, 0);
    EXPECT_EQ(m->table.points[5].longitude, 0.0);
    EXPECT_EQ(m->table.points[5].timeKey, 0);
}

// The shape alone decides, not whether the numbers can be read: "2015-04-09," is a data line with
// nothing after the date. Such a line is judged again when its fields are parsed.
TEST(MeasurementLine, ClassifiesDataAndTextLines) {
    struct {
        const char* line;
        bool data;
        const char* why;
    } const cases[] = {
        {"2015-04-09,20:25:01,30.0,114.0\r\n", true, "a data line"},
        {"2015-04-09,", true, "eleven characters are enough"},
        {"2015-04-09", false, "ten are not"},
        {"1999-01-01,00:00:00,30.0,114.0\r\n", false, "does not begin with 20"},
        {"2015/04/09,20:25:01,30.0,114.0\r\n", false, "fifth character is not '-'"},
        {"2015-04-09 20:25:01,30.0,114.0\r\n", false, "eleventh character is not ','"},
        {"\r\n", false, "an empty line"},
        {"", false, "nothing at all"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The classifier itself appends a text line, line end included, so each case needs an
        // empty buffer of its own.
        ResultsText results;
        EXPECT_EQ(ClassifyLine(c.line, results), c.data);
        EXPECT_STREQ(results.bytes, c.data ? "" : c.line);
    }
}

TEST(MeasurementReader, KeepsPointsInLineOrderWithLongitudeFirst) {
    // The seconds run 01, 09, 05 and the rows must keep that order, so nothing may sort them by
    // time.
    auto m = ReadBytes(
        "2015-04-09,20:25:01,30.0,114.0\r\n"
        "2015-04-09,20:25:09,30.2,114.2\r\n"
        "2015-04-09,20:25:05,30.1,114.1\r\n");
    ASSERT_EQ(m->records.table.count, 3);
    EXPECT_EQ(m->records.table.points[0].longitude, 114.0);
    EXPECT_EQ(m->records.table.points[0].latitude, 30.0);
    EXPECT_EQ(m->records.table.points[1].latitude, 30.2);
    EXPECT_EQ(m->records.table.points[2].latitude, 30.1);
    // The key is the start time of the measurement, 20 * 10000 + 25 * 100 + 0, and the same for
    // each row; the seconds in the lines do not enter it.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m->records.table.points[i].timeKey, 202500);
    EXPECT_EQ(ResultsUtf8(*m), kStampLine);
}

TEST(MeasurementReader, TextLinesGoToTheResultsUnchanged) {
    const std::string results = Utf8ToGbk("面积: 1234.5平方米(1.85亩)\r\n");
    // The empty line and the one from 1999 both lack the data shape, so they are text and keep
    // their bytes and their place.
    auto m = ReadBytes("2015-04-09,20:25:01,30.0,114.0\r\n" + results + "\r\n" +
                       "1999-01-01,x\r\n");
    EXPECT_EQ(m->records.table.count, 1);
    EXPECT_EQ(Results(*m), Utf8ToGbk(kStampLine) + results + "\r\n" + "1999-01-01,x\r\n");
}

TEST(MeasurementReader, SkipsDataLinesThatAreNoPositionOnEarth) {
    struct {
        const char* line;
        const char* why;
    } const cases[] = {
        {"2015-04-09,20:25:01,nan,114.0\r\n", "nan"},
        {"2015-04-09,20:25:01,30.0,inf\r\n", "infinity"},
        {"2015-04-09,20:25:01,1e999,114.0\r\n", "overflows to infinity"},
        {"2015-04-09,20:25:01,30.0,6500\r\n", "longitude beyond 180"},
        {"2015-04-09,20:25:01,-90.5,114.0\r\n", "latitude beyond the pole"},
        {"2015-04-09,20:25:01,30.0\r\n", "one number missing"},
        {"2015-04-09,20:25:01,,\r\n", "both numbers missing"},
        {"2015-04-09,xx:25:01,30.0,114.0\r\n", "time unreadable"},
        {"2015-04-09,\r\n", "nothing after the date"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The good line behind the bad one shows that a skipped line neither ends the reading nor
        // leaves a row.
        auto m = ReadBytes(std::string(c.line) + "2015-04-09,20:25:02,30.5,114.5\r\n");
        ASSERT_EQ(m->records.table.count, 1);
        EXPECT_EQ(m->records.table.points[0].latitude, 30.5);
        EXPECT_EQ(ResultsUtf8(*m), kStampLine) << "a data-shaped line is never text";
    }
}

TEST(MeasurementReader, AcceptsTheEdgesOfTheEarth) {
    // Both limits belong to the range: 90 and 180 are kept with either sign.
    auto m = ReadBytes("2015-04-09,20:25:01,-90,-180\r\n2015-04-09,20:25:01,90,180\r\n");
    ASSERT_EQ(m->records.table.count, 2);
    EXPECT_EQ(m->records.table.points[1].longitude, 180.0);
}

TEST(MeasurementReader, ReadsLongLinesInPiecesOf255Bytes) {
    // 255 bytes of text, then a piece that looks like a data line on its own.
    const std::string filler(255, 'x');
    // Each piece is classified by itself. The first is all text and is appended without a line
    // end; the second begins with 2015- and becomes a point, taking the CRLF with it, so the
    // results end on the last x.
    auto m = ReadBytes(filler + "2015-04-09,20:25:01,30.0,114.0\r\n");
    EXPECT_EQ(m->records.table.count, 1);
    EXPECT_EQ(Results(*m), Utf8ToGbk(kStampLine) + filler);
}

TEST(MeasurementReader, StoresNoMoreThanTheTableHoldsAndKeepsReadingText) {
    std::string bytes;
    for (int i = 0; i < kTrackCapacity + 100; ++i) {
        // to_string prints six decimals and the step needs five, so each row keeps a latitude of
        // its own and the last one stored can be told from its neighbours.
        bytes += "2015-04-09,20:25:01," + std::to_string(30.0 + i * 1e-5) + ",114.0\r\n";
    }
    bytes += Utf8ToGbk("曲线: 1.00m\r\n");
    auto m = ReadBytes(bytes);
    EXPECT_EQ(m->records.table.count, kTrackCapacity);
    EXPECT_DOUBLE_EQ(m->records.table.points[kTrackCapacity - 1].latitude, 30.0 + (kTrackCapacity - 1) * 1e-5);
    EXPECT_EQ(ResultsUtf8(*m), std::string(kStampLine) + "曲线: 1.00m\r\n");
}

TEST(MeasurementReader, CutsTheResultsOnAWholeGbkCharacter) {
    // The stamp line is 27 bytes; 483 bytes of ASCII leave one byte free before
    // the limit of 511, where a double-byte character cannot fit.
    const std::string stampGbk = Utf8ToGbk(kStampLine);
    ASSERT_EQ(stampGbk.size(), 27u);
    std::string text;
    for (int i = 0; i < 2; ++i) text += std::string(240, 'a') + "\r\n";  // 484 bytes
    text.pop_back();
    text.pop_back();
    // The second line is still open, so the wide text joins it: 241 letters, 12 bytes of GBK and
    // the CRLF make 255 bytes, just one piece of the reader. The cut seen below is therefore that
    // of the results, not of the line.
    text += "a";  // 483 bytes in two lines
    const std::string wide = Utf8ToGbk("面积面积面积");
    auto m = ReadBytes(text + wide + "\r\n");
    const std::string results = Results(*m);
    EXPECT_EQ(results.size(), 510u) << "the lone lead byte at 511 is dropped";
    EXPECT_EQ(results.substr(0, stampGbk.size()), stampGbk);
    // These three bytes are U+FFFD in UTF-8, the usual mark for a character that could not be
    // converted.
    EXPECT_EQ(GbkToUtf8(results).find("\xEF\xBF\xBD"), std::string::npos) << "no broken character";

    // Exactly at the limit the text fills all 511 bytes.
    auto full = ReadBytes(std::string(511, 'b'));
    // The 27 bytes of the stamp line leave room for 484 of the 511 letters. Single bytes can be
    // cut anywhere, so the text reaches the limit and the terminator takes index 511.
    EXPECT_EQ(Results(*full).size(), 511u);
    EXPECT_EQ(full->records.results.bytes[511], '\0');
}

TEST(MeasurementReader, ASecondImportLeavesNothingOfTheFirst) {
    auto m = ReadBytes("2015-04-09,20:25:01,30.0,114.0\r\n2015-04-09,20:25:02,30.1,114.1\r\nfirst\r\n"
                       "2015-04-09,20:25:03,nan,114.1\r\n");
    // The same object is loaded again. The first load left two rows, a text line and one line
    // counted as off the Earth. Row 1 is the telling one: the second file fills only row 0, so a
    // table that was not cleared would still show it.
    BeginLoad(*m, "车载测量.nmea", SourceFormat::DeviceFile, MeasurementKind::Vehicle, {2016, 1, 2, 3, 4, 5});
    const std::string second = "2016-01-02,03:04:06,31.0,115.0\r\n";
    LineReader lines(second);
    ReadMeasurementFile(lines, *m);
    EXPECT_EQ(m->pointTimes.size(), 1u);
    EXPECT_EQ(m->leftOut.offEarth, 0);
    ASSERT_EQ(m->records.table.count, 1);
    EXPECT_EQ(m->records.table.points[0].latitude, 31.0);
    // 30405 is 03:04:05 from the new stamp, not the 03:04:06 of the line.
    EXPECT_EQ(m->records.table.points[0].timeKey, 30405);
    EXPECT_EQ(m->records.table.points[1].latitude, 0.0);
    EXPECT_EQ(ResultsUtf8(*m), "时间: 2016-01-02 03:04:05\r\n");
}

TEST(MeasurementReader, NulBytesEndALineForTheResults) {
    // The length of 11 is given because the constructor would otherwise stop at the NUL. Only ab
    // of the first line is appended; cd and its CRLF are lost, so ef follows directly.
    auto m = ReadBytes(std::string("ab\0cd\r\nef\r\n", 11));
    EXPECT_EQ(ResultsUtf8(*m), std::string(kStampLine) + "abef\r\n");
}

// Files as the device writes them: GBK text, CRLF or LF line ends, read from
// the disk.
TEST(MeasurementReader, ReadsTheFixtureFiles) {
    struct {
        const char* path;
        int count;
        const char* resultsTail;
    } const cases[] = {
        {"one_point/面积测量2015年04月09日20时25分00秒.nmea", 1, "面积: 1234.5平方米(1.85亩)\r\n"},
        {"text_only/距离测量2015年04月11日16时05分09秒.nmea", 0, "曲线: 0.00m\r\n直线: 0.00m\r\n"},
        {"lf_only/长宽测量2015年04月12日07时00分00秒.nmea", 2, "曲线: 11.12m\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto m = ReadFile(testing::FixturePath(c.path));
        // A file without a single point still counts as Loaded, as the text_only case shows.
        EXPECT_EQ(m->state.status, LoadStatus::Loaded);
        EXPECT_EQ(m->records.table.count, c.count);
        const std::string results = ResultsUtf8(*m);
        EXPECT_EQ(results.substr(results.size() - std::strlen(c.resultsTail)), c.resultsTail);
    }
}

TEST(MeasurementReader, SurvivesBinaryGarbage) {
    auto m = ReadFile(testing::FixturePath("broken/面积测量2015年01月01日00时00分00秒.nmea"));
    // The points such bytes yield are left open, so only the bounds are checked: rows within the
    // table, text that ends inside its buffer, and one time for each row.
    EXPECT_LE(m->records.table.count, kTrackCapacity);
    EXPECT_LT(std::strlen(m->records.results.bytes), static_cast<size_t>(kResultsTextSize));
    EXPECT_EQ(m->pointTimes.size(), static_cast<size_t>(m->records.table.count));
}

// Each point's own time comes from its line in the same pass, Beijing time.
TEST(PointTimes, EachKeptPointGetsItsOwnLinesTimeSkippingWhatTheReaderSkips) {
    const std::string longText(300, 'a');  // read in two pieces, both text
    auto m = ReadBytes(
        "2015-04-09,20:25:01,30.0,114.0\r\n"
        "2015-04-09,20:25:02,abc,114.0\r\n"      // unreadable numbers: skipped
        "2015-04-09,20:25:03,95.0,114.0\r\n"     // not on Earth: skipped
        "2015-04-09,20:25:04,nan,114.0\r\n"      // not finite: skipped
        "\xC3\xE6\xBB\xFD: 1\r\n" + longText + "\r\n"
        "2015-02-30,20:25:05,30.1,114.1\r\n"     // kept, but no such day
        "2015-04-09,20:25:06,30.0,114.0\r\n"     // the same place as the first point
        "2015-04-10,00:00:07,30.2,114.2\n");
    ASSERT_EQ(m->records.table.count, 4);
    const std::vector<std::optional<LocalDateTime>>& times = m->pointTimes;
    ASSERT_EQ(times.size(), 4u);
    EXPECT_EQ(FormatIso8601(*times[0], m->utcOffsetMinutes), "2015-04-09T20:25:01+08:00");
    // A day that does not exist costs the point its time but not its row. The empty entry has to
    // stay, or the later times would slip to the wrong points.
    EXPECT_FALSE(times[1].has_value());
    // This point shares its position with the first, so times looked up by position would give
    // 20:25:01 here.
    EXPECT_EQ(FormatIso8601(*times[2], m->utcOffsetMinutes), "2015-04-09T20:25:06+08:00");
    EXPECT_EQ(FormatIso8601(*times[3], m->utcOffsetMinutes), "2015-04-10T00:00:07+08:00");
}

TEST(PointTimes, StopsAtTheTablesCapacityLikeThePoints) {
    std::string bytes;
    char line[64];
    for (int i = 0; i < kTrackCapacity + 5; ++i) {
        std::snprintf(line, sizeof line, "2015-04-09,%02d:%02d:%02d,30.%07d,114.0\r\n", i / 3600 % 24,
                      i / 60 % 60, i % 60, i);
        bytes += line;
    }
    auto m = ReadBytes(bytes);
    ASSERT_EQ(m->pointTimes.size(), static_cast<size_t>(kTrackCapacity));
    // 00:59:59 belongs to i = 3599, the last row of a table of 3600, so another capacity needs
    // another time here.
    EXPECT_EQ(FormatIso8601(*m->pointTimes.back(), kBeijingUtcOffsetMinutes), "2015-04-09T00:59:59+08:00");
}

// What the reader leaves out is counted by why; text lines are not counted.
TEST(MeasurementReader, CountsWhatItLeavesOut) {
    // The bad lines come first and take no row, so the good ones alone fill the table and 7 are
    // left over. Note that nan counts as off the Earth, not as unreadable.
    std::string bytes =
        "2015-04-09,20:25:01,30.0\r\n"          // a number missing
        "2015-04-09,xx:25:01,30.0,114.0\r\n"    // the time unreadable
        "2015-04-09,\r\n"                       // nothing after the date
        "2015-04-09,20:25:01,nan,114.0\r\n"     // not finite
        "2015-04-09,20:25:01,30.0,6500\r\n"     // longitude beyond 180
        "a text line\r\n";
    for (int i = 0; i < kTrackCapacity + 7; ++i) bytes += "2015-04-09,20:25:01,30.0,114.0\r\n";
    auto m = ReadBytes(bytes);
    EXPECT_EQ(m->records.table.count, kTrackCapacity);
    EXPECT_EQ(m->leftOut.unreadable, 3);
    EXPECT_EQ(m->leftOut.offEarth, 2);
    EXPECT_EQ(m->leftOut.beyondTable, 7);
    EXPECT_EQ(m->leftOut.badChecksums, 0) << "a device file has no checksums";
    EXPECT_EQ(m->state.status, LoadStatus::Loaded);
}

}  // namespace
}  // namespace ostrel
