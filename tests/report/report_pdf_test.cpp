// Report files read back by poppler's tools, which share no code with ours:
// the figures as text (pdftotext), the fonts (pdffonts), the pages and the
// paper (pdfinfo), the map pictures (pdfimages).
#include "report_pdf.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "batch_summary.hpp"
#include "field_lines.hpp"
#include "load_measurement.hpp"
#include "file_helpers.hpp"
#include "measurement_field.hpp"
#include "output_text.hpp"
#include "page_layout.hpp"
#include "pdf_reading.hpp"
#include "report_figures.hpp"
#include "report_fixtures.hpp"
#include "run_process.hpp"
#include "sample_files.hpp"
#include "text_checks.hpp"
#include "walked_fields.hpp"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using testing::PageText;
using testing::PdfImages;
using testing::PdfInfo;
using testing::PlaneCorner;
using testing::Tool;
using testing::Words;
using testing::ProcessResult;
using testing::RunProcess;
using testing::TemporaryFolder;

// The summary's own figures for a file, by column name, as `ostrel-cli
// summary --format csv` writes them.
std::map<std::string, std::string> SummaryFigures(const std::string& path) {
    auto scratch = std::make_unique<LoadedMeasurement>();
    ReadOptions options;
    options.sha256 = true;
    EXPECT_EQ(LoadMeasurement(path, *scratch, options).status, LoadStatus::Loaded) << path;
    SummaryWriter writer(SummaryFormat::Csv);
    writer.Add(SummaryRecordOf(*scratch));
    std::istringstream lines(writer.Finish().substr(3));  // past the byte-order mark
    std::string head, row;
    std::getline(lines, head);
    std::getline(lines, row);
    const std::vector<std::string> names = testing::CsvFields(head), values = testing::CsvFields(row);
    std::map<std::string, std::string> figures;
    for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) figures[names[i]] = values[i];
    return figures;
}

class ReportPdfTest : public ::testing::Test {
protected:
    std::string Write(const std::vector<ReportMeasurement>& measurements, const ReportOptions& options = {},
                      ReportBaseMap* baseMap = nullptr) {
        const std::string path = m_folder.path() + "/report.pdf";
        const Outcome written = WriteReportPdf(path, measurements, options, baseMap);
        EXPECT_TRUE(written) << written.Line();
        return path;
    }
    // The first page (from 1) of each measurement.
    static std::vector<int> FirstPages(const std::vector<ReportMeasurement>& measurements, const ReportOptions& options) {
        const ReportDocument document(measurements, options);
        std::vector<int> first;
        for (int page = 0; page < document.PageCount(); ++page) {
            if (document.Page(page).first) first.push_back(page + 1);
        }
        return first;
    }

    TemporaryFolder m_folder;
};

// `pdftotext -layout` finds on each measurement's first page exactly the
// figures that `ostrel-cli summary` prints for it, and the title line's words.
TEST_F(ReportPdfTest, FiguresOnThePageAreTheSummarys) {
    std::vector<std::string> paths = testing::SamplePaths();
    for (const std::string& path : testing::FieldsOfOurOwn(m_folder.path())) paths.push_back(path);
    std::vector<ReportMeasurement> measurements;
    for (const std::string& path : paths) measurements.push_back(testing::ReportOfFile(path));
    const std::string pdf = Write(measurements);
    const std::vector<int> firstPages = FirstPages(measurements, ReportOptions{});
    ASSERT_EQ(firstPages.size(), paths.size());

    for (std::size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        const std::string text = PageText(pdf, firstPages[i]);
        const std::map<std::string, std::string> summary = SummaryFigures(paths[i]);
        testing::ExpectSummaryFiguresOnPage(text, summary);
        EXPECT_NE(text.find(measurements[i].fileName), std::string::npos);
        EXPECT_NE(text.find(measurements[i].timeText), std::string::npos);
        EXPECT_NE(text.find("类型：" + measurements[i].kindWord), std::string::npos);
        // The crossing walk, and only it, is said to cross itself.
        EXPECT_EQ(text.find("边界自相交") != std::string::npos, summary.at("self_intersecting") == "true");
    }
}

TEST_F(ReportPdfTest, FontsAreEmbeddedAsSubsetsWithTheChineseFace) {
    std::vector<ReportMeasurement> measurements;
    for (const std::string& path : testing::SamplePaths()) measurements.push_back(testing::ReportOfFile(path));
    const ProcessResult run = Tool({"pdffonts", Write(measurements)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);  // the heads and their rule
    int fonts = 0;
    bool chinese = false;
    while (std::getline(lines, line)) {
        std::vector<std::string> columns;
        std::istringstream in(line);
        // Split at spaces, so a font type of two words, such as CID TrueType, shifts the columns
        // after it; that is why they are counted from the right below, with object and ID as two.
        for (std::string column; in >> column;) columns.push_back(column);
        // Fatal, since the unsigned size() - 5 would wrap round on a short line.
        ASSERT_GE(columns.size(), 7u) << line;
        // From the right: emb, sub, uni, object, ID.
        EXPECT_EQ(columns[columns.size() - 5], "yes") << "not embedded: " << line;
        EXPECT_EQ(columns[columns.size() - 4], "yes") << "not a subset: " << line;
        EXPECT_TRUE(std::regex_search(columns[0], std::regex("^[A-Z]{6}\\+"))) << line;
        // Which Chinese family is picked depends on the fonts installed, so one match with this
        // list, in one font of the report, is enough.
        chinese = chinese || std::regex_search(columns[0], std::regex("WenQuanYi|AR ?PL|UMing|UKai|Noto.*CJK"));
        ++fonts;
    }
    EXPECT_GT(fonts, 0);
    EXPECT_TRUE(chinese) << run.out;
}

TEST_F(ReportPdfTest, PaperSizeAndNumberedPages) {
    std::vector<ReportMeasurement> measurements;
    for (const std::string& path : testing::SamplePaths()) measurements.push_back(testing::ReportOfFile(path));
    struct Case {
        ReportPaper paper;
        const char* size;  // as pdfinfo gives it
    } const cases[] = {
        {ReportPaper::A4, "595.276 x 841.89 pts (A4)"},
        {ReportPaper::A3, "841.89 x 1190.55 pts (A3)"},
        {ReportPaper::Letter, "612 x 792 pts (letter)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ReportPaperName(c.paper));
        ReportOptions options;
        options.paper = c.paper;
        const std::string pdf = Write(measurements, options);
        const std::map<std::string, std::string> info = PdfInfo(pdf);
        const int pages = ReportDocument(measurements, options).PageCount();
        EXPECT_GE(pages, 3);
        EXPECT_EQ(info.at("Pages"), std::to_string(pages));
        EXPECT_EQ(info.at("Page size"), c.size);
        for (int page = 1; page <= pages; ++page) {
            // pdftotext closes up the spaces between Chinese and figures.
            std::string text = PageText(pdf, page);
            text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
            // Page 2 of 5 reads 第2页/共5页 once the spaces are gone. The total is part of the match,
            // so the first page already has to carry the final count.
            const std::string number = "第" + std::to_string(page) + "页/共" + std::to_string(pages) + "页";
            EXPECT_NE(text.find(number), std::string::npos) << number;
        }
    }
}

TEST_F(ReportPdfTest, MeasurementsWithoutAShapeOrWithALine) {
    const TrackPoint a = testing::FromGaussKrueger(38, 3378000.0, 38530000.0);
    // 30 m north and 40 m east of a, so 50 m away: the track length given to the two-point record
    // below.
    const TrackPoint b = testing::FromGaussKrueger(38, 3378030.0, 38530040.0);
    const auto named = [](std::vector<TrackPoint> points, const char* name) {
        ReportMeasurement m;
        m.fileName = name;
        m.kindWord = "面积";
        m.timeText = "2024-05-01 08:00:00";
        m.isAreaKind = true;
        m.device.areaSquareMetres = 12.5;
        m.points = std::move(points);
        m.ours.trackLength = m.points.size() == 2 ? 50.0 : 0.0;
        return m;
    };
    // One page each, so the page number in the cases below is the place in this list. All three
    // carry the area kind and a device area, which shows that the number of points decides: two
    // points get a length and no area row.
    const std::vector<ReportMeasurement> measurements = {named({}, "none.nmea"), named({a}, "one.nmea"),
                                                         named({a, b}, "two.nmea")};
    const std::string pdf = Write(measurements);
    EXPECT_EQ(PdfInfo(pdf).at("Pages"), "3");
    struct Case {
        int page;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } const cases[] = {
        {1, {"没有任何点", "12.5"}, {"点号", "权利人"}},
        {2, {"只有 1 个点", FormatFixed(a.latitude, 7), FormatFixed(a.longitude, 7), "12.5"}, {"点号"}},
        {3, {"线段长度（m）", "50.00", "轨迹折点", "权利人"}, {"面积（m²）", "周长"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const std::string text = PageText(pdf, c.page);
        for (const std::string& word : c.present) EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
        for (const std::string& word : c.absent) EXPECT_EQ(text.find(word), std::string::npos) << word << "\n" << text;
    }
}

// A row of the corner table as pdftotext lays it out: the point's name, its
// latitude and longitude, its northing and easting, and its side when it has one.
struct TableRow {
    std::string name, latitude, longitude;
    std::optional<double> side;
};

std::vector<TableRow> TableRows(const std::string& pageText) {
    static const std::regex kRow(
        R"(^\s*(J?\d+)\s+(\d+\.\d{7})\s+(\d+\.\d{7})\s+\d+\.\d{3}\s+\d+\.\d{3}(?:\s+(\d+\.\d+))?\s*$)");
    std::vector<TableRow> rows;
    std::istringstream lines(pageText);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (!std::regex_search(line, match, kRow)) continue;
        TableRow row{match[1], match[2], match[3], std::nullopt};
        if (match[4].matched) row.side = std::stod(match[4]);
        rows.push_back(row);
    }
    return rows;
}

// The words of the page's line that starts with `label`, after it.
std::vector<std::string> RowWords(const std::string& pageText, const std::string& label) {
    std::istringstream lines(pageText);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find(label);
        if (at == std::string::npos) continue;
        std::istringstream in(line.substr(at + label.size()));
        std::vector<std::string> words;
        for (std::string word; in >> word;) words.push_back(word);
        return words;
    }
    return {};
}

// Three walks of an area, each reported and read back: the table lists a
// fitted field's corners, J1 onwards, with their sides, and the area row
// has the field's area with its interval; a walk that is no field says why
// and lists its own points instead, with no figure of a field.
TEST_F(ReportPdfTest, CornerTableIsTheFittedFieldsOrTheWalksSaidSo) {
    const testing::WalkedField noisy =
        testing::WalkRound(testing::ShapeNamed("rectangle"), testing::WhiteNoise(0.35), 2024);
    const std::vector<PlaneCorner> line = {{3378000.0, 38530000.0}, {3378000.0, 38530120.0}};
    const std::vector<std::string> device = {"面积: 6000.00平方米(9.00亩)", "曲线: 320.00m"};
    struct Case {
        const char* why;
        std::string path;
        std::vector<double> sides;  // a fitted field's, from J1, within a metre
        const char* notFitted;      // why a walk is no field, as the page says it
    } const cases[] = {
        {"the area sample, a 60 m x 100 m field", testing::SamplePath(testing::kAreaSampleName), {60, 100, 60, 100},
         nullptr},
        // Its walk simplified at 0.5 m had dozens of "corners".
        {"a 100 m x 60 m field walked with 0.35 m of noise",
         testing::WriteDeviceFile(m_folder.path(), "面积", "2024年05月01日08时00分00秒", noisy.points, device),
         {100, 60, 100, 60}, nullptr},
        {"a line walked there and back",
         testing::WriteDeviceFile(m_folder.path(), "面积", "2024年05月02日08时00分00秒",
                                  testing::WalkedInZone38(line, true, 1.0, 0.0, 0.3, 6), device),
         {}, "沿一条线走去又走回"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto loaded = std::make_unique<LoadedMeasurement>();
        ASSERT_EQ(LoadMeasurement(c.path, *loaded).status, LoadStatus::Loaded);
        const FittedField field = FitMeasurementField(*loaded);
        const std::string pdf = Write({testing::ReportOfFile(c.path)});
        const int pages = std::stoi(PdfInfo(pdf).at("Pages"));
        const std::string text = PageText(pdf, 1);
        std::vector<TableRow> rows;
        for (int page = 1; page <= pages; ++page) {
            for (const TableRow& row : TableRows(PageText(pdf, page))) rows.push_back(row);
        }
        // The device's area, the walk's, then the field's.
        const std::vector<std::string> areaRow = RowWords(text, "面积（m²）");
        ASSERT_GE(areaRow.size(), 3u) << text;

        if (c.notFitted == nullptr) {
            ASSERT_TRUE(field.IsFitted()) << FieldStatusCode(field.status);
            ASSERT_EQ(rows.size(), c.sides.size()) << text;
            for (std::size_t k = 0; k < rows.size(); ++k) {
                SCOPED_TRACE(rows[k].name);
                EXPECT_EQ(rows[k].name, "J" + std::to_string(k + 1));
                EXPECT_EQ(rows[k].latitude, FormatFixed(field.corners[k].latitude, 7));
                EXPECT_EQ(rows[k].longitude, FormatFixed(field.corners[k].longitude, 7));
                ASSERT_TRUE(rows[k].side.has_value());
                EXPECT_NEAR(*rows[k].side, c.sides[k], 1.0);
            }
            EXPECT_NE(text.find("界址点（拟合直边的交点，容差 " + ShownFigure(Figure::FieldTolerance, field.tolerance) +
                                " m）"),
                      std::string::npos)
                << text;
            EXPECT_EQ(text.find("未拟合"), std::string::npos);
            // The area as the window's field lines write it: "5982.0±2.6平方米".
            const std::string lines = FieldResultsLines(field);
            const std::size_t from = lines.find("地块: ") + std::string("地块: ").size();
            const std::string shown = lines.substr(from, lines.find("平方米") - from);
            const std::size_t plusMinus = shown.find("±");
            ASSERT_NE(plusMinus, std::string::npos) << lines;
            const std::vector<std::string> expected = {shown.substr(0, plusMinus), "±",
                                                       shown.substr(plusMinus + std::string("±").size())};
            ASSERT_GE(areaRow.size(), 5u) << text;
            EXPECT_EQ(std::vector<std::string>(areaRow.begin() + 2, areaRow.begin() + 5), expected) << text;
            EXPECT_EQ(pages, 1);
        } else {
            ASSERT_FALSE(field.IsFitted());
            EXPECT_STREQ(FieldStatusWords(field.status), c.notFitted);
            EXPECT_NE(text.find(std::string("未拟合：") + c.notFitted), std::string::npos) << text;
            EXPECT_NE(text.find("轨迹折点（未拟合"), std::string::npos) << text;
            ASSERT_GE(rows.size(), 2u) << "the walk is still listed:\n" << text;
            for (std::size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(rows[k].name, std::to_string(k + 1));
            EXPECT_EQ(areaRow[2], kAbsentFigure) << "a figure of a field that is none: " << text;
        }
    }
}

// Pixels of a page drawn at 100 dpi within 3 of a colour in each channel.
int PixelsNear(const std::string& pdf, unsigned red, unsigned green, unsigned blue) {
    int pixels = 0;
    for (const auto& [colour, count] : testing::PageColours(pdf, 1, 100)) {
        const auto near = [](unsigned a, unsigned b) { return (a > b ? a - b : b - a) <= 3; };
        if (near(colour >> 16, red) && near((colour >> 8) & 0xFF, green) && near(colour & 0xFF, blue)) pixels += count;
    }
    return pixels;
}

// One walk with its field fitted and without: the fitted field's bold sides
// over the walk drawn faint, or the walk as the one bold outline.
TEST_F(ReportPdfTest, MapDrawsTheFieldBoldAndTheWalkFaint) {
    ReportMeasurement m = testing::ReportOfFile(testing::SamplePath(testing::kAreaSampleName));
    ASSERT_TRUE(m.field.IsFitted());
    const std::string fitted = Write({m});
    const int fieldSides = PixelsNear(fitted, 191, 13, 5), boldWalk = PixelsNear(fitted, 217, 26, 13);
    const std::string text = PageText(fitted, 1);
    m.field = FittedField{};  // written over the first
    const std::string walkOnly = Write({m});
    EXPECT_GT(fieldSides, 500) << "the field's sides";
    EXPECT_EQ(boldWalk, 0) << "the walk is drawn faint under a field";
    EXPECT_EQ(PixelsNear(walkOnly, 191, 13, 5), 0) << "no field to draw";
    EXPECT_GT(PixelsNear(walkOnly, 217, 26, 13), 300) << "the walk is the outline";
    // Each corner's name beside it on the map and in its row; J1 once more
    // under the table, where the last side goes back to it.
    const std::pair<const char*, std::size_t> names[] = {{"J1", 3}, {"J2", 2}, {"J3", 2}, {"J4", 2}};
    for (const auto& [name, expected] : names) {
        std::size_t count = 0;
        for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) ++count;
        EXPECT_EQ(count, expected) << name << "\n" << text;
    }
}

// A name copied from a card in another encoding (GBK bytes, not UTF-8) is
// printed with replacement marks, and the file is still written whole.
TEST_F(ReportPdfTest, NameThatIsNotUtf8StillGivesAReport) {
    ReportMeasurement m = testing::ReportOfFile(testing::SamplePaths()[2]);
    m.fileName = "\xC3\xE6\xBB\xFD-field.nmea";  // 面积 in GBK
    const std::string pdf = Write({m});
    EXPECT_EQ(PdfInfo(pdf).at("Pages"), "1");
    const std::string text = PageText(pdf, 1);
    EXPECT_NE(text.find("\xEF\xBF\xBD"), std::string::npos);  // U+FFFD
    EXPECT_NE(text.find("-field.nmea"), std::string::npos);
}

// A corner table too long for its page goes on over the next pages: every
// row once, in order, the closing block under the last.
TEST_F(ReportPdfTest, LongTableContinuesOnTheNextPages) {
    // A zigzag of 120 legs of 20 m: 121 corners, a turn every leg.
    std::vector<PlaneCorner> zigzag;
    for (int i = 0; i <= 120; ++i) zigzag.push_back({3378000.0 + 15.0 * i, 38530000.0 + (i % 2) * 12.0});
    ReportMeasurement m;
    m.fileName = "距离测量2024年05月01日08时00分00秒.nmea";
    m.kindWord = "距离";
    m.timeText = "2024-05-01 08:00:00";
    m.points = testing::WalkedInZone38(zigzag, false, 1.0, 0.0, 0.02, 5);
    m.field.status = FieldStatus::OpenTrack;
    const std::vector<ReportMeasurement> measurements = {m};
    const ReportDocument document(measurements, ReportOptions{});
    ASSERT_EQ(document.Corners(0).corners.size(), 121u);
    ASSERT_GE(document.PageCount(), 3);
    const std::string pdf = Write(measurements);

    std::vector<int> numbers;
    for (int page = 1; page <= document.PageCount(); ++page) {
        SCOPED_TRACE(page);
        const std::string text = PageText(pdf, page);
        const bool last = page == document.PageCount();
        EXPECT_EQ(text.find("权利人") != std::string::npos, last);
        EXPECT_EQ(text.find("土地测量报告（续）") != std::string::npos, page > 1);
        // A table row: its number, then two coordinates with 7 decimals.
        static const std::regex kRow(R"(^\s*(\d+)\s+\d+\.\d{7}\s+\d+\.\d{7}\s+\d+\.\d{3}\s+\d+\.\d{3})");
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            std::smatch match;
            if (std::regex_search(line, match, kRow)) numbers.push_back(std::stoi(match[1]));
        }
    }
    std::vector<int> expected(121);
    for (int i = 0; i < 121; ++i) expected[i] = i + 1;
    EXPECT_EQ(numbers, expected);
}

// However long the table, no page's rows run into its closing block or its
// footer, on any paper.
TEST_F(ReportPdfTest, PagesHoldWhatIsPlannedForThem) {
    for (const ReportPaper paper : {ReportPaper::A4, ReportPaper::A3, ReportPaper::Letter}) {
        // A walk of n legs has n + 1 corners, so the tables run from 2 to 301 rows. 60, 61 and 62
        // are one row apart because a page break can go wrong at a single length.
        for (const int legs : {1, 20, 40, 60, 61, 62, 100, 300}) {
            SCOPED_TRACE(::testing::Message() << ReportPaperName(paper) << ", " << legs << " legs");
            std::vector<PlaneCorner> zigzag;
            for (int i = 0; i <= legs; ++i) zigzag.push_back({3378000.0 + 15.0 * i, 38530000.0 + (i % 2) * 12.0});
            ReportMeasurement m;
            m.points = testing::WalkedInZone38(zigzag, false, 5.0, 0.0, 0.0, 1);
            m.warnings.outlineCrossesItself = true;
            m.warnings.leftOut.unreadable = 2;
            const std::vector<ReportMeasurement> measurements = {m};
            ReportOptions options;
            options.paper = paper;
            const ReportDocument document(measurements, options);
            const PageLayout layout = LayoutFor(paper);
            std::size_t next = 0;
            for (int page = 0; page < document.PageCount(); ++page) {
                const ReportPagePlan& plan = document.Page(page);
                // A page must start at the row where the one before stopped. With the total
                // checked after the loop, this leaves no room for a gap, an overlap or a dropped
                // row.
                EXPECT_EQ(plan.firstRow, next);
                next += plan.rowCount;
                // Only the plan and the layout numbers are used here; no PDF is written. The
                // heights of the heading, column heads, rows and closing block are added to the
                // table's top, so positions grow down the page and the sum may not pass
                // layout.bottom.
                const double top = plan.first ? FirstPageBlocksFor(layout, m).table : ContinuationTableTop(layout);
                const double bottom = top + PageLayout::kTableHeading + PageLayout::kColumnHeads +
                                      PageLayout::kRow * plan.rowCount + (plan.closing ? PageLayout::kClosing : 0.0);
                EXPECT_LE(bottom, layout.bottom);
                EXPECT_EQ(plan.closing, page + 1 == document.PageCount());
                if (!plan.first) {
                    // A further page must carry at least one row, so the closing block is not left
                    // on a page by itself.
                    EXPECT_GT(plan.rowCount, 0u);
                }
            }
            EXPECT_EQ(next, document.Corners(0).corners.size());
        }
    }
}

// Covers writes that fail or go over an earlier file. The tests compare the folder's contents with
// those from before, or with the one file expected, so a temporary file left behind by the writer
// counts as a failure.
class ReportWriteFailureTest : public ReportPdfTest {
protected:
    std::vector<ReportMeasurement> Samples() {
        std::vector<ReportMeasurement> measurements;
        for (const std::string& path : testing::SamplePaths()) measurements.push_back(testing::ReportOfFile(path));
        return measurements;
    }
    std::set<std::string> FolderContents(const std::string& path) {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(path)) names.insert(entry.path().string());
        return names;
    }
};

TEST_F(ReportWriteFailureTest, BadPathsGiveAReasonAndLeaveNothing) {
    const std::string existingFolder = m_folder.path() + "/already a folder";
    fs::create_directory(existingFolder);
    struct Case {
        const char* why;
        std::string path;
        const char* reason;
    } const cases[] = {
        {"a folder that does not exist", m_folder.path() + "/missing/report.pdf", "No such file or directory"},
        {"a folder where the file should go", existingFolder, "Is a directory"},
    };
    const std::vector<ReportMeasurement> measurements = Samples();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::set<std::string> before = FolderContents(m_folder.path());
        const Outcome written = WriteReportPdf(c.path, measurements, ReportOptions{}, nullptr);
        EXPECT_FALSE(written);
        EXPECT_EQ(written.Line(), c.path + ": cannot write: " + c.reason);
        EXPECT_EQ(written.failure().what, c.path);
        EXPECT_NE(written.ErrorNumber(), 0) << "for the window, which says it again in Chinese";
        EXPECT_EQ(written.Line().find('\n'), std::string::npos);
        EXPECT_EQ(FolderContents(m_folder.path()), before);
    }
    const Outcome empty = WriteReportPdf(m_folder.path() + "/empty.pdf", {}, ReportOptions{}, nullptr);
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.Line(), "nothing to report");
    EXPECT_FALSE(fs::exists(m_folder.path() + "/empty.pdf"));
}

// A folder the user may not write to: as root, which writes anywhere, the
// attempt runs in a child that has given its rights up for those of nobody.
TEST_F(ReportWriteFailureTest, ReadOnlyFolderKeepsTheEarlierReport) {
    const std::string readOnly = m_folder.path() + "/read-only";
    fs::create_directory(readOnly);
    const std::string target = readOnly + "/report.pdf";
    std::ofstream(target) << "the earlier report";
    chmod(m_folder.path().c_str(), 0755);
    chmod(target.c_str(), 0644);
    chmod(readOnly.c_str(), 0555);
    const std::vector<ReportMeasurement> measurements = Samples();

    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(channel[0]);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        const Outcome written = WriteReportPdf(target, measurements, ReportOptions{}, nullptr);
        const std::string error = written.Line();
        const ssize_t sent = write(channel[1], error.data(), error.size());
        (void)sent;
        _exit(written ? 1 : 0);
    }
    close(channel[1]);
    std::string error;
    char buffer[512];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) error.append(buffer, static_cast<std::size_t>(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    chmod(readOnly.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 2) << "could not become nobody";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the report was written";
    EXPECT_EQ(error, target + ": cannot write: Permission denied");
    EXPECT_EQ(FolderContents(readOnly), std::set<std::string>{target});
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the earlier report");
}

// A report written over an earlier one replaces it whole.
TEST_F(ReportWriteFailureTest, RewritingReplacesTheEarlierReport) {
    const std::string target = m_folder.path() + "/report.pdf";
    std::ofstream(target) << "the earlier report";
    chmod(target.c_str(), 0640);
    const Outcome written = WriteReportPdf(target, Samples(), ReportOptions{}, nullptr);
    ASSERT_TRUE(written) << written.Line();
    EXPECT_EQ(FolderContents(m_folder.path()), std::set<std::string>{target});
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write |
                                                                     fs::perms::group_read);
    EXPECT_GE(std::stoi(PdfInfo(target).at("Pages")), 3);
}

TEST_F(ReportPdfTest, BaseTilesFromTheStoreUnderTheTrack) {
    const ReportMeasurement field = testing::ReportOfFile(testing::SamplePaths()[2]);
    // The sample is picked by its place in the sorted list, so this stops the test if an added
    // file shifts that place to a measurement that is no area.
    ASSERT_TRUE(field.isAreaKind);
    const std::string tile = testing::SolidImage("jpeg", 256, 256, 0x88AA66);

    // A store with every tile: one zoom, a few tiles, each embedded as the JPEG it is.
    struct EveryTile : testing::TilesInMemory {
        using TilesInMemory::TilesInMemory;
        std::string image;
        std::optional<ReportTile> Tile(int z, int x, int y) override {
            asked.push_back({z, x, y});
            return ReportTile{image, "image/jpeg"};
        }
    };
    EveryTile every(ReportTileDatum::Wgs84, 0, 19, "© Test Tiles contributors");
    every.image = tile;
    const std::string pdf = Write({field}, ReportOptions{}, &every);
    const std::map<std::string, int> images = PdfImages(pdf);
    EXPECT_GT(images.count("jpeg") ? images.at("jpeg") : 0, 0) << Tool({"pdfimages", "-list", pdf}).out;
    // The map is keyed by encoding; a second key beside jpeg would mean that a tile was decoded
    // and stored in another form.
    EXPECT_EQ(images.size(), 1u) << "a tile was re-encoded: " << Tool({"pdfimages", "-list", pdf}).out;
    std::set<int> zooms;
    for (const auto& [z, x, y] : every.asked) zooms.insert(z);
    // Nothing is missing, so no coarser zoom has to be tried. The limit of 30 that follows keeps
    // the choice of zoom from asking for a needless number of tiles.
    EXPECT_EQ(zooms.size(), 1u);
    EXPECT_LE(every.asked.size(), 30u);
    const std::string text = PageText(pdf, 1);
    EXPECT_NE(text.find("Test Tiles contributors"), std::string::npos);
    EXPECT_EQ(text.find("无底图"), std::string::npos);

    // A store with the coarser tiles alone: they are drawn, enlarged, in place
    // of the ones it lacks.
    testing::TilesInMemory coarse(ReportTileDatum::Wgs84, 0, 19, "coarse");
    const int zoom = std::get<0>(every.asked.front());
    // Each zoom step halves x and y, so two steps are a shift by 2: column 13 lies in column 3. Up
    // to 16 tiles share one coarse tile, and Put then just stores it again.
    for (const auto& [z, x, y] : every.asked) coarse.Put(z - 2, x >> 2, y >> 2, tile, "image/jpeg");
    const std::string coarsePdf = Write({field}, ReportOptions{}, &coarse);
    EXPECT_GT(PdfImages(coarsePdf)["jpeg"], 0);
    std::set<int> coarseZooms;
    for (const auto& [z, x, y] : coarse.asked) coarseZooms.insert(z);
    // The search goes down one zoom at a time and stops at the first that has the tile; asking for
    // zoom - 3 would fail here.
    EXPECT_EQ(coarseZooms, (std::set<int>{zoom, zoom - 1, zoom - 2}));

    // A store with nothing for this place: a plain background and a graticule.
    testing::TilesInMemory empty(ReportTileDatum::Wgs84, 0, 19, "never shown");
    const std::string emptyPdf = Write({field}, ReportOptions{}, &empty);
    EXPECT_TRUE(PdfImages(emptyPdf).empty());
    const std::string emptyText = PageText(emptyPdf, 1);
    EXPECT_NE(emptyText.find("无底图"), std::string::npos);
    // The attribution belongs to tiles that are shown, so with none drawn it must stay off the
    // page.
    EXPECT_EQ(emptyText.find("never shown"), std::string::npos);
}

}  // namespace
}  // namespace ostrel
