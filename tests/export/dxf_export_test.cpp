// The field's DXF drawing, read back by two readers that share no code with
// ours: ezdxf (Python), which also audits the drawing's tables, handles and
// owners as AutoCAD would, and GDAL's DXF driver (ogrinfo). The sample field
// is drawn through FieldInGrid as the export does; the cases a walk can come
// to (no field, one point, nothing on Earth, corners placed by hand, names
// no CAD text holds as they are) are grids made by hand.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "file_helpers.hpp"
#include "grid_field.hpp"
#include "grid_writers.hpp"
#include "load_measurement.hpp"
#include "measurement_field.hpp"
#include "run_process.hpp"
#include "sample_files.hpp"

namespace ostrel {
namespace {

using Json = nlohmann::json;
using testing::ProcessResult;
using testing::RunProcess;
using testing::TemporaryFolder;

constexpr double kMillimetre = 1e-3;

// Each entity of the model space with its layer, its positions and, for a
// TEXT, its text as a CAD user sees it: the file's code page decoded by ezdxf,
// then the DXF escapes (a caret's "^ ", AutoCAD's \U+XXXX in UTF-16 units).
const char* const kEzdxfReader = R"(
import json, sys, ezdxf
from ezdxf.tools.text import caret_decode

doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()

def shown(raw):
    text = ezdxf.decode_dxf_unicode(caret_decode(raw))
    return text.encode("utf-16", "surrogatepass").decode("utf-16")

out = {
    "version": doc.dxfversion,
    "codepage": doc.header.get("$DWGCODEPAGE", ""),
    "units": doc.header.get("$INSUNITS", 0),
    "errors": [e.message for e in auditor.errors],
    "fixes": [f.message for f in auditor.fixes],
    "layers": [layer.dxf.name for layer in doc.layers],
    "entities": [],
}
for e in doc.modelspace():
    item = {"type": e.dxftype(), "layer": e.dxf.layer}
    if e.dxftype() == "LWPOLYLINE":
        item["points"] = [[x, y] for x, y in e.get_points("xy")]
        item["closed"] = e.closed
    elif e.dxftype() == "POINT":
        item["points"] = [[e.dxf.location.x, e.dxf.location.y]]
    elif e.dxftype() == "TEXT":
        item["points"] = [[e.dxf.insert.x, e.dxf.insert.y]]
        item["text"] = shown(e.dxf.text)
        item["raw"] = e.dxf.text
    out["entities"].append(item)

# What ezdxf mends silently on loading, checked on the file's own tags as
# AutoCAD takes them: every handle once and below $HANDSEED, every owner an
# object of the file, every entity owned by the model space's block record.
with open(sys.argv[1], encoding="gbk") as f:
    lines = f.read().split("\n")
tags = [(int(lines[i]), lines[i + 1]) for i in range(0, len(lines) - 1, 2)]
objects, section, current = [], None, None
for code, value in tags:
    if code == 0:
        current = {"type": value, "section": section, "tags": {}}
        objects.append(current)
    elif code == 2 and current["type"] == "SECTION":
        section = value
    elif current is not None and current["type"] != "SECTION":  # not the header's variables
        current["tags"].setdefault(code, value)
problems = []
handles = [o["tags"].get(5, o["tags"].get(105)) for o in objects if 5 in o["tags"] or 105 in o["tags"]]
if len(handles) != len(set(handles)):
    problems.append("a handle given twice")
next_free = next(int(tags[i + 1][1], 16) for i, tag in enumerate(tags) if tag == (9, "$HANDSEED"))
if any(int(h, 16) >= next_free for h in handles):
    problems.append("a handle at or above $HANDSEED")
model = [o["tags"][5] for o in objects if o["type"] == "BLOCK_RECORD" and o["tags"].get(2) == "*Model_Space"]
for o in objects:
    owner = o["tags"].get(330)
    if owner is None:
        continue
    if owner == "0" and not (o["type"] == "TABLE" or (o["type"] == "DICTIONARY" and o is next(
            x for x in objects if x["type"] == "DICTIONARY"))):
        problems.append(o["type"] + " owned by nothing")
    elif owner != "0" and owner not in handles:
        problems.append(o["type"] + " owned by a handle not in the file")
    if o["section"] == "ENTITIES" and [owner] != model:
        problems.append(o["type"] + " not owned by the model space")
out["structure"] = problems
print(json.dumps(out))
)";

struct DrawnEntity {
    std::string type;
    std::string layer;
    std::vector<GridPoint> points;  // back in the grid: x northing (drawing y), y with the zone (drawing x)
    bool closed = false;
    std::string text;
    std::string raw;
};

struct Drawing {
    Json info;
    std::vector<DrawnEntity> entities;

    std::vector<DrawnEntity> On(const std::string& layer, const std::string& type) const {
        std::vector<DrawnEntity> found;
        for (const DrawnEntity& e : entities) {
            if (e.layer == layer && e.type == type) found.push_back(e);
        }
        return found;
    }
    std::vector<std::string> Notes() const {
        std::vector<std::string> lines;
        for (const DrawnEntity& e : On("注记", "TEXT")) lines.push_back(e.text);
        return lines;
    }
};

Drawing ReadWithEzdxf(const std::string& path) {
    const ProcessResult run = RunProcess({OSTREL_DXF_PYTHON, "-c", kEzdxfReader, path});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    Drawing drawing;
    drawing.info = Json::parse(run.out);
    for (const Json& e : drawing.info["entities"]) {
        DrawnEntity entity{e["type"], e["layer"], {}, e.value("closed", false), e.value("text", ""), e.value("raw", "")};
        for (const Json& p : e["points"]) entity.points.push_back(GridPoint{p[1].get<double>(), p[0].get<double>()});
        drawing.entities.push_back(entity);
    }
    return drawing;
}

// The drawing is one ezdxf opens as R2000 in GBK, in metres, and audits
// clean, with its handles and owners as AutoCAD wants them.
void ExpectSoundDrawing(const Drawing& drawing) {
    EXPECT_EQ(drawing.info["version"], "AC1015");
    EXPECT_EQ(drawing.info["codepage"], "ANSI_936");
    EXPECT_EQ(drawing.info["units"], 6);
    EXPECT_TRUE(drawing.info["errors"].empty()) << drawing.info["errors"].dump();
    EXPECT_TRUE(drawing.info["fixes"].empty()) << drawing.info["fixes"].dump();
    EXPECT_TRUE(drawing.info["structure"].empty()) << drawing.info["structure"].dump();
    const std::vector<std::string> layers = drawing.info["layers"];
    for (const char* layer : {"地块", "界址点", "轨迹", "注记"}) {
        EXPECT_NE(std::find(layers.begin(), layers.end(), layer), layers.end()) << layer;
    }
}

// A number that is no number, in any spelling printf has for it.
void ExpectNoNonNumber(const std::string& bytes) {
    static const std::regex kNonNumber("(^|[^A-Za-z])(nan|inf)([^A-Za-z]|$)", std::regex::icase);
    EXPECT_FALSE(std::regex_search(bytes, kNonNumber));
}

// What GDAL's DXF driver reads: the number of features, and each text.
struct GdalReading {
    int featureCount = -1;
    std::vector<std::string> texts;
};

GdalReading ReadWithGdal(const std::string& path) {
    GdalReading reading;
    const ProcessResult summary = RunProcess({"/usr/bin/ogrinfo", "-ro", "-al", "-so", path});
    EXPECT_EQ(summary.exitCode, 0) << summary.err;
    std::smatch match;
    if (std::regex_search(summary.out, match, std::regex("Feature Count: (\\d+)"))) {
        reading.featureCount = std::stoi(match[1]);
    }
    const ProcessResult all = RunProcess({"/usr/bin/ogrinfo", "-ro", "-al", "-q", path});
    EXPECT_EQ(all.exitCode, 0) << all.err;
    static const std::regex kText("  Text \\(String\\) = ([^\n]*)");
    for (auto it = std::sregex_iterator(all.out.begin(), all.out.end(), kText); it != std::sregex_iterator(); ++it) {
        reading.texts.push_back((*it)[1]);
    }
    return reading;
}

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

void ExpectSamePoint(const GridPoint& drawn, const GridPoint& grid, const std::string& what) {
    EXPECT_NEAR(drawn.x, grid.x, kMillimetre) << what << " northing";
    EXPECT_NEAR(drawn.y, grid.y, kMillimetre) << what << " easting";
}

// The outline, the named corners and the walk, where the grid has them.
void ExpectGeometryOf(const Drawing& drawing, const GridField& grid) {
    const std::vector<DrawnEntity> outline = drawing.On("地块", "LWPOLYLINE");
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_TRUE(outline[0].closed);
    ASSERT_EQ(outline[0].points.size(), grid.corners.size());
    const std::vector<DrawnEntity> points = drawing.On("界址点", "POINT");
    const std::vector<DrawnEntity> names = drawing.On("界址点", "TEXT");
    ASSERT_EQ(points.size(), grid.corners.size());
    ASSERT_EQ(names.size(), grid.corners.size());
    for (std::size_t i = 0; i < grid.corners.size(); ++i) {
        const std::string name = "J" + std::to_string(i + 1);
        ExpectSamePoint(outline[0].points[i], grid.corners[i], name + " of the outline");
        ExpectSamePoint(points[i].points[0], grid.corners[i], name + " as a point");
        EXPECT_EQ(names[i].text, name);
        // Beside its own corner, not on it.
        const double off = std::hypot(names[i].points[0].x - grid.corners[i].x, names[i].points[0].y - grid.corners[i].y);
        EXPECT_GT(off, 0.1) << name;
        EXPECT_LT(off, 5.0) << name;
    }
    const std::vector<DrawnEntity> walk = drawing.On("轨迹", "LWPOLYLINE");
    ASSERT_EQ(walk.size(), 1u);
    EXPECT_FALSE(walk[0].closed);
    ASSERT_EQ(walk[0].points.size(), grid.walk.size());
    for (const std::size_t i : {std::size_t{0}, grid.walk.size() / 2, grid.walk.size() - 1}) {
        ExpectSamePoint(walk[0].points[i], grid.walk[i], "walk point " + std::to_string(i));
    }
}

class SampleDxf : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        LoadedMeasurement measurement;
        ASSERT_EQ(LoadMeasurement(testing::SamplePath(testing::kAreaSampleName), measurement).status,
                  LoadStatus::Loaded);
        s_grid = FieldInGrid(measurement, FieldOfMeasurement(measurement));
    }
    static GridField s_grid;
};
GridField SampleDxf::s_grid;

TEST_F(SampleDxf, EzdxfAuditsItAndFindsTheCornersAndTheWalkWhereTheGridHasThem) {
    ASSERT_TRUE(s_grid.fitted);
    ASSERT_EQ(s_grid.corners.size(), 4u);
    std::vector<std::string> replaced;
    const std::string bytes = WriteDxf(s_grid, replaced);
    EXPECT_TRUE(replaced.empty());
    ExpectNoNonNumber(bytes);
    TemporaryFolder folder;
    const Drawing drawing = ReadWithEzdxf(folder.Write("field.dxf", bytes));
    ExpectSoundDrawing(drawing);
    ExpectGeometryOf(drawing, s_grid);

    // The figures, worked out here from the grid's own values.
    const std::vector<std::string> notes = drawing.Notes();
    const std::vector<std::string> expected{
        "面积 " + Fixed(s_grid.area, 2) + "±" + Fixed(s_grid.area95, 2) + " 平方米（95%），" +
            Fixed(s_grid.area * 15.0 / 10000.0, 2) + " 亩",
        "周长 " + Fixed(s_grid.perimeter, 2) + " 米",
        "CGCS2000 3°带 第38带，中央子午线 114°E，EPSG:4526",
        "测量日期 2015-04-09",
        "文件 " + testing::kAreaSampleName,
    };
    EXPECT_EQ(notes, expected);
    // Below the drawing, clear of the field and its corners' names.
    double lowest = s_grid.corners[0].x;
    for (const GridPoint& p : s_grid.walk) lowest = std::min(lowest, p.x);
    for (const DrawnEntity& note : drawing.On("注记", "TEXT")) EXPECT_LT(note.points[0].x, lowest - 1.0) << note.text;
}

TEST_F(SampleDxf, GdalReadsEveryEntityAndTheChineseText) {
    std::vector<std::string> replaced;
    TemporaryFolder folder;
    const GdalReading reading = ReadWithGdal(folder.Write("field.dxf", WriteDxf(s_grid, replaced)));
    // The outline, four points and their names, the walk and five notes.
    EXPECT_EQ(reading.featureCount, 1 + 4 + 4 + 1 + 5);
    ASSERT_FALSE(reading.texts.empty());
    EXPECT_EQ(reading.texts.front(), "J1");
    EXPECT_EQ(reading.texts.back(), "文件 " + testing::kAreaSampleName);
}

// A small square field and its walk in zone 38, for the cases below.
GridField HandMadeGrid() {
    GridField grid;
    grid.zone = 38;
    grid.centralMeridian = 114.0;
    grid.epsg = GridEpsg(38);
    grid.fitted = true;
    grid.corners = {{3377900.0, 38529750.0}, {3377900.0, 38529810.0}, {3377840.0, 38529810.0}, {3377840.0, 38529750.0}};
    grid.walk = {{3377840.1, 38529750.2}, {3377899.8, 38529750.1}, {3377899.9, 38529809.7}, {3377840.2, 38529809.9}};
    grid.area = 3600.0;
    grid.area95 = 1.5;
    grid.perimeter = 240.0;
    grid.fileName = "面积测量2015年04月09日20时25分00秒.nmea";
    grid.date = "2015-04-09";
    return grid;
}

struct DrawingCase {
    const char* why;
    GridField grid;
    int outlines;     // LWPOLYLINE on 地块
    int corners;      // POINT (and as many TEXT) on 界址点
    int walkPoints;   // of the LWPOLYLINE on 轨迹; 0 for none
    std::vector<std::string> notesHeld;    // lines among the notes
    std::vector<std::string> notesLacked;  // beginnings of lines that must not be there
};

std::vector<DrawingCase> DrawingCases() {
    std::vector<DrawingCase> cases;
    {
        GridField grid = HandMadeGrid();
        cases.push_back({"a fitted field: all of it", grid, 1, 4, 4,
                         {"面积 3600.00±1.50 平方米（95%），5.40 亩", "CGCS2000 3°带 第38带，中央子午线 114°E，EPSG:4526"},
                         {"人工修改", "未拟合地块"}});
    }
    {
        GridField grid = HandMadeGrid();
        grid.byHand = true;
        grid.area95 = 0.0;
        cases.push_back({"corners placed by hand: said so, and no interval", grid, 1, 4, 4,
                         {"面积 3600.00 平方米，5.40 亩", "人工修改"}, {"未拟合地块"}});
    }
    {
        GridField grid = HandMadeGrid();
        grid.fitted = false;
        grid.corners.clear();
        grid.area = grid.area95 = grid.perimeter = 0.0;
        cases.push_back({"a walk with no field: the walk alone", grid, 0, 0, 4, {"未拟合地块"}, {"面积", "周长"}});
    }
    {
        GridField grid = HandMadeGrid();
        grid.fitted = false;
        grid.corners.clear();
        grid.walk.resize(1);
        cases.push_back({"a walk of one point: no line of one point, the notes still placed in the zone", grid, 0, 0,
                         0, {"未拟合地块", "CGCS2000 3°带 第38带，中央子午线 114°E，EPSG:4526"}, {"面积"}});
    }
    {
        GridField grid;
        grid.fileName = "面积测量2015年04月09日20时25分00秒.nmea";
        cases.push_back({"nothing on Earth: an empty drawing with its notes, and no zone of nowhere", grid, 0, 0, 0,
                         {"未拟合地块", "文件 面积测量2015年04月09日20时25分00秒.nmea"}, {"CGCS2000", "测量日期"}});
    }
    {
        GridField grid = HandMadeGrid();
        grid.corners[2].x = std::nan("");
        grid.area = std::nan("");
        grid.area95 = HUGE_VAL;
        cases.push_back({"a corner and figures that are no numbers: no field drawn rather than one drawn wrong", grid,
                         0, 0, 4, {"未拟合地块"}, {"面积"}});
    }
    {
        GridField grid = HandMadeGrid();
        grid.zone = 60;
        grid.centralMeridian = 180.0;
        grid.epsg.reset();
        grid.crossesZoneEdge = true;
        cases.push_back({"outside the zones EPSG lists, over a zone edge", grid, 1, 4, 4,
                         {"CGCS2000 3°带 第60带，中央子午线 180°E", "越过带边，整体按本带投影"}, {}});
    }
    return cases;
}

bool StartsOneOf(const std::vector<std::string>& lines, const std::string& start) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

TEST(DxfDrawing, EachWalkGivesASoundDrawingOfWhatItHas) {
    TemporaryFolder folder;
    for (const DrawingCase& c : DrawingCases()) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> replaced;
        const std::string bytes = WriteDxf(c.grid, replaced);
        EXPECT_TRUE(replaced.empty());
        ExpectNoNonNumber(bytes);
        const Drawing drawing = ReadWithEzdxf(folder.Write("case.dxf", bytes));
        ExpectSoundDrawing(drawing);
        EXPECT_EQ(drawing.On("地块", "LWPOLYLINE").size(), static_cast<std::size_t>(c.outlines));
        EXPECT_EQ(drawing.On("界址点", "POINT").size(), static_cast<std::size_t>(c.corners));
        EXPECT_EQ(drawing.On("界址点", "TEXT").size(), static_cast<std::size_t>(c.corners));
        const std::vector<DrawnEntity> walk = drawing.On("轨迹", "LWPOLYLINE");
        EXPECT_EQ(walk.size(), c.walkPoints > 0 ? 1u : 0u);
        if (!walk.empty()) {
            EXPECT_EQ(walk[0].points.size(), static_cast<std::size_t>(c.walkPoints));
        }
        if (c.outlines == 1) ExpectGeometryOf(drawing, c.grid);
        for (const DrawnEntity& e : drawing.entities) EXPECT_FALSE(e.points.empty()) << e.type;

        const std::vector<std::string> notes = drawing.Notes();
        for (const std::string& line : c.notesHeld) {
            EXPECT_NE(std::find(notes.begin(), notes.end(), line), notes.end()) << line;
        }
        for (const std::string& start : c.notesLacked) EXPECT_FALSE(StartsOneOf(notes, start)) << start;
        EXPECT_EQ(notes.back(), "文件 " + c.grid.fileName);
        // GDAL finds the same entities.
        EXPECT_EQ(ReadWithGdal(folder.path() + "/case.dxf").featureCount, static_cast<int>(drawing.entities.size()));
    }
}

struct NameCase {
    const char* why;
    std::string fileName;
    std::string shown;     // the note's text after "文件 ", as ezdxf decodes it
    int replacedLines;     // of `replaced`
    const char* replacedHolds;  // words of the replaced line, where there is one
};

TEST(DxfDrawing, AFileNameComesBackAsItWasOrSaysWhatStandsForWhat) {
    const std::vector<NameCase> cases{
        {"commas and quotes are text like any other", "地块,\"东\"，'西'.nmea", "地块,\"东\"，'西'.nmea", 0, ""},
        {"Hangul and a character beyond U+FFFF are outside GBK: escaped, not lost", "田한🌾.nmea", "田한🌾.nmea", 0,
         ""},
        {"a caret, and a backslash that would start an escape, are kept as typed", "a^J\\U+0041.nmea",
         "a^J\\U+0041.nmea", 0, ""},
        {"a line end and a tab: a line of CAD text holds neither, a line each", "上\n下\t.nmea", "上 下 .nmea", 2,
         "U+000A"},
        {"a byte that is not UTF-8", std::string("ab\xFF") + "c.nmea", "ab\xEF\xBF\xBD" "c.nmea", 1, "U+FFFD"},
    };
    TemporaryFolder folder;
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.why);
        GridField grid = HandMadeGrid();
        grid.fileName = c.fileName;
        std::vector<std::string> replaced;
        const std::string path = folder.Write("name.dxf", WriteDxf(grid, replaced));
        const Drawing drawing = ReadWithEzdxf(path);
        ExpectSoundDrawing(drawing);
        EXPECT_EQ(drawing.Notes().back(), "文件 " + c.shown);
        ASSERT_EQ(replaced.size(), static_cast<std::size_t>(c.replacedLines));
        if (c.replacedLines > 0) {
            EXPECT_NE(replaced[0].find(c.replacedHolds), std::string::npos) << replaced[0];
        }
        // The name stays one line of text, wherever it is read.
        EXPECT_EQ(ReadWithGdal(path).featureCount, static_cast<int>(drawing.entities.size()));
    }
}

// AutoCAD draws "%%d" in a TEXT as a degree sign and "%%%" as one percent
// sign, so a name holding "%%d" must reach the file as "%%%%d". Read raw:
// ezdxf and GDAL know the symbols but not AutoCAD's "%%%".
TEST(DxfDrawing, PercentSignsOfANameAreNoCadSymbols) {
    GridField grid = HandMadeGrid();
    grid.fileName = "50%%d.nmea";
    std::vector<std::string> replaced;
    TemporaryFolder folder;
    const Drawing drawing = ReadWithEzdxf(folder.Write("percent.dxf", WriteDxf(grid, replaced)));
    EXPECT_EQ(drawing.On("注记", "TEXT").back().raw, "文件 50%%%%d.nmea");
    EXPECT_TRUE(replaced.empty());
}

// ostrel-cli export --format dxf, as a user runs it, read back by ezdxf.
TEST(DxfDrawing, TheCommandLineWritesTheSampleFieldsDrawing) {
    TemporaryFolder home;
    for (const auto& [name, sub] :
         {std::pair{"XDG_CONFIG_HOME", "config"}, {"XDG_CACHE_HOME", "cache"}, {"XDG_DATA_HOME", "data"}}) {
        setenv(name, (home.path() + "/" + sub).c_str(), 1);
    }
    const std::string out = home.path() + "/field.dxf";
    const ProcessResult run =
        RunProcess({OSTREL_CLI, "export", testing::SamplePath(testing::kAreaSampleName), "--format", "dxf", "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    LoadedMeasurement measurement;
    ASSERT_EQ(LoadMeasurement(testing::SamplePath(testing::kAreaSampleName), measurement).status, LoadStatus::Loaded);
    const GridField grid = FieldInGrid(measurement, FieldOfMeasurement(measurement));
    const Drawing drawing = ReadWithEzdxf(out);
    ExpectSoundDrawing(drawing);
    ExpectGeometryOf(drawing, grid);
    EXPECT_EQ(drawing.Notes().back(), "文件 " + testing::kAreaSampleName);
    EXPECT_FALSE(testing::ReadFileBytes(out + ".note.txt").empty());
}

}  // namespace
}  // namespace ostrel
