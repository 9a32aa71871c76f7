#include "report_figures.hpp"
#include "report_paper.hpp"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

// The points lie on one parallel, 0.0001 degree apart, which at this latitude is about 9.6 m. The
// track length is simply 9.6 times the count, so 4 points give 38.4; our area, perimeter and
// straight distance are left for the caller to set.
ReportMeasurement WithPoints(std::size_t count, bool area) {
    ReportMeasurement m;
    m.isAreaKind = area;
    for (std::size_t i = 0; i < count; ++i) m.points.push_back(TrackPoint{114.31 + i * 1e-4, 30.52, 0});
    m.ours.trackLength = 9.6 * static_cast<double>(count);
    return m;
}

std::vector<std::string> Labels(const std::vector<FigureRow>& rows) {
    std::vector<std::string> labels;
    for (const FigureRow& row : rows) labels.push_back(row.label);
    return labels;
}

// What rows a page gives depends on the shape the points make.
TEST(ReportFigures, RowsFollowTheShape) {
    struct Case {
        const char* why;
        std::size_t points;
        bool area;
        std::size_t areaRows;
        std::vector<std::string> lengthRows;
    } const cases[] = {
        {"an area: four units, the perimeter and the difference", 4, true, 6, {"轨迹长度（m）", "直线距离（m）"}},
        {"a track: lengths alone", 4, false, 0, {"轨迹长度（m）", "直线距离（m）"}},
        {"two points of an area: the line's length, no area", 2, true, 0, {"线段长度（m）"}},
        {"one point of an area: the device's figures, nothing of ours", 1, true, 6, {"轨迹长度（m）", "直线距离（m）"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const ReportMeasurement m = WithPoints(c.points, c.area);
        EXPECT_EQ(AreaFigureRows(m).size(), c.areaRows);
        EXPECT_EQ(Labels(LengthFigureRows(m)), c.lengthRows);
        for (const FigureRow& row : LengthFigureRows(m)) EXPECT_EQ(row.fitted, "") << "no fitted column";
    }
}

TEST(ReportFigures, NumbersHaveTheSummarysDecimals) {
    ReportMeasurement m = WithPoints(5, true);
    m.device.areaSquareMetres = 6001.45;
    m.device.areaMu = 9.0;
    m.device.trackLength = 320.13;
    m.ours.areaSquareMetres = 6000.2049;
    m.ours.perimeter = 319.996;
    m.ours.trackLength = 320.105;
    m.ours.straightDistance = 1.5;
    m.ours.areaVsDevice = (6000.2049 - 6001.45) / 6001.45;
    const std::vector<FigureRow> areas = AreaFigureRows(m);
    EXPECT_EQ(areas[0].device, "6001.45");
    EXPECT_EQ(areas[0].walked, "6000.20");
    EXPECT_EQ(areas[1].device, "9");  // the device's mu as short as it reads back, as the summary has it
    EXPECT_EQ(areas[1].walked, "9.0003");
    EXPECT_EQ(areas[2].walked, "0.6000");
    EXPECT_EQ(areas[3].walked, "1.4827");
    EXPECT_EQ(areas[4].walked, "320.00");
    EXPECT_EQ(areas[5].walked, "-0.021");
    EXPECT_EQ(areas[2].device, kAbsentFigure);
    // A walk not fitted has no figure of a field.
    for (const FigureRow& row : areas) EXPECT_EQ(row.fitted, kAbsentFigure) << row.label;
    const std::vector<FigureRow> lengths = LengthFigureRows(m);
    EXPECT_EQ(lengths[0].device, "320.13");
    EXPECT_EQ(lengths[0].walked, "320.11");
    EXPECT_EQ(lengths[1].device, kAbsentFigure);
    EXPECT_EQ(lengths[1].walked, "1.50");
}

// A fitted field's area stands with its 95% interval, in the field's own
// decimals, beside the walk's; what the table has no figure of stays absent.
TEST(ReportFigures, FittedFieldHasItsColumn) {
    ReportMeasurement m = WithPoints(5, true);
    m.ours.areaSquareMetres = 6000.2049;
    m.field.status = FieldStatus::Fitted;
    m.field.area = 6000.2049;
    m.field.area95 = 2.06;
    m.field.perimeter = 319.96;
    const std::vector<FigureRow> areas = AreaFigureRows(m);
    ASSERT_EQ(areas.size(), 6u);
    const std::vector<std::string> expected = {"6000.2 ± 2.1", "9.00", kAbsentFigure, kAbsentFigure, "320.0",
                                               kAbsentFigure};
    for (std::size_t i = 0; i < areas.size(); ++i) EXPECT_EQ(areas[i].fitted, expected[i]) << areas[i].label;
    EXPECT_EQ(areas[0].walked, "6000.20");
}

TEST(ReportFigures, WarningsSayWhatAndHowMany) {
    ReportMeasurement m = WithPoints(3600, true);
    EXPECT_TRUE(WarningLines(m).empty());
    m.warnings.foreignLog = "GPX";
    m.warnings.leftOut.beyondTable = 1400;
    m.warnings.leftOut.unreadable = 3;
    m.warnings.leftOut.noFix = 12;
    m.warnings.leftOut.badChecksums = 5;
    m.warnings.outlineCrossesItself = true;
    const std::vector<std::string> lines = WarningLines(m);
    // Six fields are set but four lines come out: unreadable lines, missing positions and bad
    // checksums share the third.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("GPX"), std::string::npos);
    EXPECT_NE(lines[1].find("1400"), std::string::npos);
    // Each reason with its own count, and no reason that counted nothing.
    EXPECT_NE(lines[2].find("3 行无法读取"), std::string::npos) << lines[2];
    EXPECT_NE(lines[2].find("12 个定位"), std::string::npos) << lines[2];
    EXPECT_NE(lines[2].find("5 句"), std::string::npos) << lines[2];
    EXPECT_EQ(lines[2].find("不在地球上"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("自相交"), std::string::npos);

    // A position off the Earth alone is still said, with its count.
    ReportMeasurement offEarth = WithPoints(10, false);
    offEarth.warnings.leftOut.offEarth = 1;
    ASSERT_EQ(WarningLines(offEarth).size(), 1u);
    EXPECT_NE(WarningLines(offEarth)[0].find("1 个位置不在地球上"), std::string::npos);
}

// The same row of a field's corner and of a walk's point: the field's is
// named J and its side written as the field's perimeter is.
TEST(ReportFigures, CornerRowsAndLabels) {
    Corner c;
    c.position = GeoPosition{30.5199999, 114.3100003};
    c.northing = 3378044.3449;
    c.easting = 38529841.1781;
    c.sideToNext = 99.996;
    struct Case {
        CornerSource source;
        std::vector<std::string> first;
        const char* secondName;
        std::vector<const char*> heading;
        const char* footnote;
    } const cases[] = {
        {CornerSource::FittedField,
         {"J1", "30.5199999", "114.3100003", "3378044.345", "38529841.178", "100.0"},
         "J2",
         {"界址点", "容差 0.16 m", "第 38 带", "中央子午线 114°E"},
         "测地线长度；末点的边长回到 J1"},
        {CornerSource::SimplifiedWalk,
         {"1", "30.5199999", "114.3100003", "3378044.345", "38529841.178", "100.00"},
         "2",
         {"轨迹折点", "未拟合", "容差 0.5 m", "第 38 带", "中央子午线 114°E"},
         "平面坐标之间的距离"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.first[0]);
        CornerTable table;
        table.source = k.source;
        table.zone = 38;
        table.centralMeridian = 114.0;
        table.tolerance = k.source == CornerSource::FittedField ? 0.159 : 0.5;
        table.closed = true;
        table.corners = {c, c};
        table.corners[1].sideToNext.reset();
        EXPECT_EQ(CornerRowCells(table, 0), k.first);
        EXPECT_EQ(CornerRowCells(table, 1).front(), k.secondName);
        EXPECT_EQ(CornerRowCells(table, 1).back(), "");
        const std::string heading = CornerTableHeading(table);
        for (const char* part : k.heading) EXPECT_NE(heading.find(part), std::string::npos) << part << " in " << heading;
        EXPECT_NE(CornerTableFootnote(table).find(k.footnote), std::string::npos) << CornerTableFootnote(table);
        table.closed = false;
        EXPECT_EQ(CornerTableFootnote(table).empty(), k.source == CornerSource::SimplifiedWalk) << "an open track's";
    }
    CornerTable walk;
    walk.tolerance = 0.25;  // printed as given, not rounded to a tenth
    EXPECT_NE(CornerTableHeading(walk).find("容差 0.25 m"), std::string::npos);
    EXPECT_EQ(ScaleText(2500.0), "1:2500");
    EXPECT_EQ(ScaleBarText(500.0), "500 m");
    EXPECT_EQ(ScaleBarText(2000.0), "2 km");
    EXPECT_EQ(LatitudeText(-33.95, 2), "33.95°S");
    EXPECT_EQ(LongitudeText(114.3105, 4), "114.3105°E");
}

// The user's edit, told in one warning line: what it did to the corners and
// when, the fixes left out by hand, or why an edit beside the file was not
// used. Corners placed by hand have no interval, on the figures' row and in
// the corner table.
TEST(ReportFigures, AnEditIsToldInOneLine) {
    struct Case {
        const char* why;
        EditFileState state;
        bool handCorners;
        CornerChanges changes;
        int leftOut;
        const char* saved;
        std::string line;
    } const cases[] = {
        {"no edit", EditFileState::None, false, {}, 0, "", ""},
        {"corners moved, added and removed, and when", EditFileState::Applied, true, {2, 1, 0}, 0,
         "2027-01-01T12:00:00Z", "界址点经人工修改：移动2个，添加1个，删除0个（2027-01-01T12:00:00Z）。"},
        {"corners and fixes left out, no time saved", EditFileState::Applied, true, {0, 0, 1}, 3, "",
         "界址点经人工修改：移动0个，添加0个，删除1个；人工剔除轨迹点3个。"},
        {"fixes left out alone: the field fitted again", EditFileState::Applied, false, {}, 5, "2027-01-02T08:00:00Z",
         "人工剔除轨迹点5个，地块按其余点拟合（2027-01-02T08:00:00Z）。"},
        {"an edit that changes nothing says nothing", EditFileState::Applied, false, {}, 0, "2027-01-02T08:00:00Z", ""},
        {"an edit not used, and why", EditFileState::Ignored, false, {}, 0, "",
         "地块的修改文件未采用（测量文件在修改保存之后已变），地块按轨迹拟合。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ReportMeasurement m = WithPoints(5, true);
        m.field.status = FieldStatus::Fitted;
        m.field.area = 5990.44;
        m.field.area95 = c.handCorners ? 0.0 : 2.6;
        m.field.byHand = c.handCorners;
        m.field.cleaning.leftOut = c.leftOut;
        m.edit.state = c.state;
        m.edit.handCorners = c.handCorners;
        m.edit.changes = c.changes;
        m.edit.saved = c.saved;
        if (c.state == EditFileState::Ignored) m.edit.fault = EditFault::OtherMeasurement;
        EXPECT_EQ(FieldEditLine(m), c.line);
        const std::vector<std::string> warnings = WarningLines(m);
        EXPECT_EQ(warnings.size(), c.line.empty() ? 0u : 1u);
        if (!c.line.empty() && !warnings.empty()) {
            EXPECT_EQ(warnings.back(), c.line);
        }
        EXPECT_EQ(AreaFigureRows(m)[0].fitted, c.handCorners ? "5990.4" : "5990.4 ± 2.6");
    }

    CornerTable table;
    table.source = CornerSource::FittedField;
    table.zone = 38;
    table.centralMeridian = 114.0;
    table.byHand = true;
    FittedField field;
    field.status = FieldStatus::Fitted;
    field.byHand = true;
    const std::string heading = CornerTableHeading(table);
    EXPECT_EQ(heading.rfind("界址点（人工修改）", 0), 0u) << heading;
    EXPECT_EQ(heading.find("拟合直边"), std::string::npos) << heading;
    EXPECT_NE(CornerTableNote(table, field).find("人工放置"), std::string::npos) << CornerTableNote(table, field);
}

// The line under the heading: a field's noise and what was left out of it,
// or why the walk is no field.
TEST(ReportFigures, CornerTableNoteSaysWhereTheTableComesFrom) {
    CornerTable fitted;
    fitted.source = CornerSource::FittedField;
    FittedField field;
    field.status = FieldStatus::Fitted;
    field.noise.white = 0.0025;  // 0.05 m in each coordinate
    const std::string quiet = CornerTableNote(fitted, field);
    EXPECT_NE(quiet.find("中误差 0.05 m"), std::string::npos) << quiet;
    EXPECT_EQ(quiet.find("跳点"), std::string::npos) << "nothing was left out: " << quiet;
    field.cleaning.spikes = 3;
    field.cleaning.poorFixes = 1;
    field.cleaning.stops = 2;
    const std::string cleaned = CornerTableNote(fitted, field);
    EXPECT_NE(cleaned.find("略去跳点与无效定位 4 个"), std::string::npos) << cleaned;
    EXPECT_NE(cleaned.find("合并停留 2 处"), std::string::npos) << cleaned;

    const CornerTable walk;
    for (const FieldStatusNames& names : kFieldStatuses) {
        if (names.status == FieldStatus::Fitted) continue;
        FittedField notFitted;
        notFitted.status = names.status;
        const std::string note = CornerTableNote(walk, notFitted);
        EXPECT_EQ(note.rfind(std::string("未拟合：") + names.words, 0), 0u) << note;
        EXPECT_EQ(note.find('\n'), std::string::npos);
    }
}

// Paper by the name a user types, and by the size a print dialog hands out
// (either way up; a sheet of no known size has none, and is scaled to fit).
TEST(ReportPaper, ByNameAndBySize) {
    // Case does not matter, but the whole name must match: the trailing space below is enough to
    // refuse it.
    EXPECT_EQ(ParseReportPaper("letter"), ReportPaper::Letter);
    EXPECT_EQ(ParseReportPaper("a3"), ReportPaper::A3);
    EXPECT_EQ(ParseReportPaper("B5"), std::nullopt);
    EXPECT_EQ(ParseReportPaper("A4 "), std::nullopt);
    struct Case {
        double width, height;
        std::optional<ReportPaper> paper;
    } const cases[] = {
        {595.276, 841.89, ReportPaper::A4},
        {841.89, 595.276, ReportPaper::A4},  // landscape
        {842.0, 1191.0, ReportPaper::A3},    // rounded to the point, as drivers give it
        {612.0, 792.0, ReportPaper::Letter},
        {612.0, 1008.0, std::nullopt},       // legal
        {419.53, 595.28, std::nullopt},      // A5
    };
    // Both sides have to match, in either order: Letter and legal are both 612 points wide, and
    // only the height tells them apart. The A3 case is 0.45 point off the exact 1190.55, so the
    // match needs some slack.
    for (const Case& c : cases) {
        EXPECT_EQ(ReportPaperOfSize(c.width, c.height), c.paper) << c.width << " x " << c.height;
    }
}

}  // namespace
}  // namespace ostrel
