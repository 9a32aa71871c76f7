// The field as a DXF drawing for CAD (AutoCAD, and CASS on AutoCAD), written
// by hand rather than through GDAL: GDAL's DXF driver writes R12 polylines
// and cannot give a layer a Chinese name cleanly, and a drawing this small is
// a few hundred lines of group codes.
//
// The drawing is AutoCAD R2000 (AC1015), the oldest version with the
// lightweight polyline, which every CAD program of the last twenty years and
// CASS read. Its text is in the file's code page ($DWGCODEPAGE ANSI_936, GBK),
// as Chinese AutoCAD writes R2000 itself: ezdxf, GDAL and AutoCAD decode the
// layer names and the notes as Chinese from that header alone. A character
// GBK does not hold is written as AutoCAD's \U+XXXX escape (UTF-16 units, a
// surrogate pair above U+FFFF), which AutoCAD and ezdxf (decode_dxf_unicode,
// its recover loader) turn back into the character: nothing of a name is
// lost. An all-escape ASCII file would show every Chinese character as
// "\U+5730" in a reader that knows the code page but not the escape, as
// ezdxf's plain readfile and GDAL's TEXT reading do; with GBK only the rare
// character outside it looks so there.
//
// Drawing coordinates are those of Chinese surveying drawings (CASS, the
// land office's maps): the drawing's x is the grid's Y, the easting with its
// zone number (38,500,000 m on 114 E), and its y the grid's X, the northing;
// metres ($INSUNITS 6). The grid's own X/Y are the other way round (X north),
// so a CAD user reading a corner off the drawing gets Y, X as CASS lists them.
//
// Layers: 地块 the field's closed outline, 界址点 each corner as a POINT
// with its name J1, J2, ... beside it, 轨迹 the walk as an open polyline,
// 注记 the figures, one TEXT a line below the drawing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "area_units.hpp"
#include "fixed_text.hpp"
#include "grid_writers.hpp"
#include "text_encoding.hpp"

namespace ostrel {
namespace {

// Drawing coordinates: x east (the grid's Y), y north (the grid's X).
struct DrawingPoint {
    double x = 0.0;
    double y = 0.0;
};

DrawingPoint OnDrawing(const GridPoint& p) { return {p.y, p.x}; }

bool IsFinite(const GridPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// 0.1 mm: finer than any survey asks, and exact enough to read a millimetre back.
constexpr int kCoordinateDecimals = 4;

const char* const kFieldLayer = "地块";
const char* const kCornerLayer = "界址点";
const char* const kWalkLayer = "轨迹";
const char* const kNoteLayer = "注记";

// The text style of every TEXT: AutoCAD's own txt.shx with the GB big font
// gbcbig.shx for the Chinese, both shipped with every AutoCAD (a TrueType
// font such as SimSun is on Chinese Windows only).
const char* const kTextStyle = "HZ";

// The lines of the figures and the corner names: 1/60 of the drawing's
// extent (1.7 m on a 100 m field), so that they read at the field's scale, and
// never under half a metre.
double TextHeight(double extent) { return std::max(0.5, extent / 60.0); }

// The code point of a well-formed UTF-8 character.
char32_t CodePointOf(std::string_view utf8) {
    const auto trail = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(utf8[i]) & 0x3Fu); };
    const auto lead = static_cast<char32_t>(static_cast<unsigned char>(utf8[0]));
    if (utf8.size() == 2) return ((lead & 0x1Fu) << 6) | trail(1);
    if (utf8.size() == 3) return ((lead & 0x0Fu) << 12) | (trail(1) << 6) | trail(2);
    if (utf8.size() == 4) return ((lead & 0x07u) << 18) | (trail(1) << 12) | (trail(2) << 6) | trail(3);
    return lead;
}

std::string CodePointName(char32_t cp) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(cp));
    return text;
}

// AutoCAD's escape for one UTF-16 unit; upper-case hex, as readers match it.
void AppendUnicodeEscape(std::string& out, char32_t cp) {
    const auto unit = [&out](unsigned value) {
        char text[16];
        std::snprintf(text, sizeof text, "\\U+%04X", value);
        out += text;
    };
    if (cp > 0xFFFF) {
        const unsigned v = static_cast<unsigned>(cp) - 0x10000u;
        unit(0xD800u + (v >> 10));
        unit(0xDC00u + (v & 0x3FFu));
    } else {
        unit(static_cast<unsigned>(cp));
    }
}

// Text as the file holds it (GBK with escapes, above), and a note of what a
// line of CAD text cannot hold: a line end or another control character
// becomes a space, a byte that is not UTF-8 U+FFFD.
class DxfText {
public:
    std::string Encode(std::string_view utf8) {
        std::string out;
        std::size_t at = 0;
        while (at < utf8.size()) {
            std::size_t illFormed = 0;
            const std::size_t length = WellFormedUtf8Length(utf8, at, illFormed);
            if (length == 0) {
                AppendUnicodeEscape(out, 0xFFFD);
                Note("a byte that is not UTF-8", "written as U+FFFD");
                at += illFormed;
                continue;
            }
            const std::string_view character = utf8.substr(at, length);
            const std::string_view rest = utf8.substr(at + length);
            at += length;
            const char32_t cp = CodePointOf(character);
            if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) || cp == 0x2028 || cp == 0x2029) {
                out += ' ';
                Note(CodePointName(cp) + " (a line end or control character: a line of CAD text holds none)",
                     "written as a space");
            } else if (cp == '^') {
                out += "^ ";  // a caret starts a control character in a DXF string; "^ " is the caret itself
            } else if (cp == '\\' && StartsEscape(rest)) {
                AppendUnicodeEscape(out, cp);  // a literal "\U+0041" in a name stays as it was typed
            } else if (cp == '%' && !rest.empty() && rest[0] == '%') {
                out += "%%%";  // AutoCAD's code for one percent sign: "%%d" in a name is no degree sign
            } else if (cp < 0x80) {
                out += static_cast<char>(cp);
            } else {
                // GBK has no '?' of its own to lose, so a '?' back marks a character outside it.
                const std::string gbk = Utf8ToGbk(character);
                if (gbk == "?") AppendUnicodeEscape(out, cp);
                else out += gbk;
            }
        }
        return out;
    }

    const std::vector<std::string>& Notes() const { return m_notes; }

private:
    static bool StartsEscape(std::string_view rest) {
        return rest.size() >= 2 && (rest[0] == 'U' || rest[0] == 'u' || rest[0] == 'M' || rest[0] == 'm') &&
               rest[1] == '+';
    }

    void Note(const std::string& what, const char* how) {
        const std::string line = "DXF text: " + what + " " + how + ".";
        if (std::find(m_notes.begin(), m_notes.end(), line) == m_notes.end()) m_notes.push_back(line);
    }

    std::vector<std::string> m_notes;
};

// Group codes and values, one a line, with the handles the drawing's objects
// are given in the order they are written.
class DxfWriter {
public:
    explicit DxfWriter(DxfText& text) : m_text(text) {}

    void Tag(int code, std::string_view value) {
        char line[16];
        std::snprintf(line, sizeof line, "%3d\n", code);
        m_out += line;
        m_out += value;
        m_out += '\n';
    }
    void Text(int code, std::string_view utf8) { Tag(code, m_text.Encode(utf8)); }
    void Int(int code, long value) { Tag(code, std::to_string(value)); }
    // Every real goes through here: fixed decimals, and never "nan" or "inf"
    // (the callers pass finite values only; a zero is the last defence).
    void Real(int code, double value, int decimals = kCoordinateDecimals) {
        Tag(code, FormatFixed(std::isfinite(value) ? value : 0.0, decimals));
    }
    void Point(int code, DrawingPoint p) {
        Real(code, p.x);
        Real(code + 10, p.y);
        Real(code + 20, 0.0);
    }

    std::string NewHandle() {
        char text[16];
        std::snprintf(text, sizeof text, "%X", m_nextHandle++);
        return text;
    }
    std::string NextFreeHandle() const {
        char text[16];
        std::snprintf(text, sizeof text, "%X", m_nextHandle);
        return text;
    }
    // An object's start: its type, its handle (5, or 105 for a DIMSTYLE) and its owner.
    std::string Start(std::string_view type, std::string_view owner, int handleCode = 5) {
        Tag(0, type);
        std::string handle = NewHandle();
        Tag(handleCode, handle);
        Tag(330, owner);
        return handle;
    }

    std::string Take() { return std::move(m_out); }

private:
    DxfText& m_text;
    std::string m_out;
    unsigned m_nextHandle = 1;
};

struct Extents {
    DrawingPoint min{0.0, 0.0};
    DrawingPoint max{0.0, 0.0};
    bool any = false;

    void Add(DrawingPoint p) {
        if (!any) {
            min = max = p;
            any = true;
            return;
        }
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    double Size() const { return std::max(max.x - min.x, max.y - min.y); }
};

// What the drawing shows: the grid's points that can be drawn, the figures'
// lines, and where they go.
struct DrawingContent {
    std::vector<DrawingPoint> corners;  // empty when no field is drawn
    std::vector<DrawingPoint> walk;     // empty when fewer than two points
    std::vector<std::string> noteLines;
    Extents extents;
    double textHeight = 0.5;
    DrawingPoint noteOrigin;  // the first note line's baseline start
    double lineSpacing = 0.0;
};

std::string AreaLine(const GridField& grid) {
    const bool interval = std::isfinite(grid.area95) && grid.area95 > 0.0;
    std::string line = "面积 " + FormatFixed(grid.area, 2);
    if (interval) line += "±" + FormatFixed(grid.area95, 2);
    line += " 平方米";
    if (interval) line += "（95%）";
    return line + "，" + FormatFixed(SquareMetresToMu(grid.area), 2) + " 亩";
}

std::vector<std::string> NoteLines(const GridField& grid, bool fieldDrawn, bool anythingDrawn) {
    std::vector<std::string> lines;
    if (fieldDrawn) {
        if (std::isfinite(grid.area)) lines.push_back(AreaLine(grid));
        if (std::isfinite(grid.perimeter)) lines.push_back("周长 " + FormatFixed(grid.perimeter, 2) + " 米");
        if (grid.byHand) lines.push_back("人工修改");
    } else {
        lines.push_back("未拟合地块");
    }
    if (anythingDrawn) {
        std::string zone = "CGCS2000 3°带 第" + std::to_string(grid.zone) + "带，中央子午线 " +
                           std::to_string(static_cast<int>(grid.centralMeridian)) + "°E";
        if (grid.epsg) zone += "，EPSG:" + std::to_string(*grid.epsg);
        lines.push_back(zone);
        if (grid.crossesZoneEdge) lines.push_back("越过带边，整体按本带投影");
    }
    if (!grid.date.empty()) lines.push_back("测量日期 " + grid.date);
    lines.push_back("文件 " + grid.fileName);
    return lines;
}

DrawingContent ContentOf(const GridField& grid) {
    DrawingContent content;
    // A field with a corner that cannot be placed is not drawn rather than drawn wrong.
    const bool cornersPlaced = std::all_of(grid.corners.begin(), grid.corners.end(), IsFinite);
    if (grid.fitted && cornersPlaced && grid.corners.size() >= 3) {
        for (const GridPoint& c : grid.corners) content.corners.push_back(OnDrawing(c));
    }
    for (const GridPoint& p : grid.walk) {
        if (IsFinite(p)) content.walk.push_back(OnDrawing(p));
    }
    for (const DrawingPoint& p : content.corners) content.extents.Add(p);
    for (const DrawingPoint& p : content.walk) content.extents.Add(p);
    if (content.walk.size() < 2) content.walk.clear();

    content.noteLines = NoteLines(grid, !content.corners.empty(), content.extents.any);
    content.textHeight = TextHeight(content.extents.Size());
    content.lineSpacing = 1.6 * content.textHeight;
    // Below the drawing's lower left corner, as a title block sits, clear of
    // the lowest corner's name.
    content.noteOrigin = {content.extents.min.x, content.extents.min.y - 3.0 * content.textHeight};
    const double noteBottom =
        content.noteOrigin.y - content.lineSpacing * static_cast<double>(content.noteLines.size() - 1);
    content.extents.Add({content.extents.min.x, noteBottom});
    return content;
}

// ---- Sections. Handles are given in writing order; each table's records are owned by the table.

struct Owners {
    std::string modelSpace;  // BLOCK_RECORD *Model_Space: owner of every entity
    std::string paperSpace;
};

void WriteTableStart(DxfWriter& w, const char* name, std::string& handle, int count) {
    w.Tag(0, "TABLE");
    w.Tag(2, name);
    handle = w.NewHandle();
    w.Tag(5, handle);
    w.Tag(330, "0");
    w.Tag(100, "AcDbSymbolTable");
    w.Int(70, count);
}

void WriteRecordStart(DxfWriter& w, const char* type, const std::string& table, const char* subclass,
                      int handleCode = 5) {
    w.Start(type, table, handleCode);
    w.Tag(100, "AcDbSymbolTableRecord");
    w.Tag(100, subclass);
}

void WriteViewport(DxfWriter& w, const DrawingContent& content) {
    std::string table;
    WriteTableStart(w, "VPORT", table, 1);
    WriteRecordStart(w, "VPORT", table, "AcDbViewportTableRecord");
    w.Tag(2, "*Active");
    w.Int(70, 0);
    w.Real(10, 0.0);  // the viewport's corners on the screen, 2D
    w.Real(20, 0.0);
    w.Real(11, 1.0);
    w.Real(21, 1.0);
    // The view opens on the whole drawing.
    const Extents& e = content.extents;
    constexpr double kAspect = 1.5;
    const double height = std::max({1.0, e.max.y - e.min.y, (e.max.x - e.min.x) / kAspect}) * 1.1;
    w.Real(12, (e.min.x + e.max.x) / 2.0);
    w.Real(22, (e.min.y + e.max.y) / 2.0);
    w.Real(13, 0.0);
    w.Real(23, 0.0);
    w.Real(14, 1.0);
    w.Real(24, 1.0);
    w.Real(15, 1.0);
    w.Real(25, 1.0);
    w.Real(16, 0.0);  // looking down (0, 0, 1)
    w.Real(26, 0.0);
    w.Real(36, 1.0);
    w.Point(17, {0.0, 0.0});
    w.Real(40, height);
    w.Real(41, kAspect);
    w.Real(42, 50.0);
    w.Real(43, 0.0);
    w.Real(44, 0.0);
    w.Real(50, 0.0);
    w.Real(51, 0.0);
    w.Int(71, 0);
    w.Int(72, 1000);
    w.Int(73, 1);
    w.Int(74, 3);
    w.Int(75, 0);
    w.Int(76, 0);
    w.Int(77, 0);
    w.Int(78, 0);
    w.Tag(0, "ENDTAB");
}

void WriteLinetypes(DxfWriter& w) {
    std::string table;
    WriteTableStart(w, "LTYPE", table, 3);
    for (const auto& [name, description] : {std::pair{"ByBlock", ""}, {"ByLayer", ""}, {"Continuous", "Solid line"}}) {
        WriteRecordStart(w, "LTYPE", table, "AcDbLinetypeTableRecord");
        w.Tag(2, name);
        w.Int(70, 0);
        w.Tag(3, description);
        w.Int(72, 65);
        w.Int(73, 0);
        w.Real(40, 0.0);
    }
    w.Tag(0, "ENDTAB");
}

void WriteLayers(DxfWriter& w) {
    struct Layer {
        const char* name;
        int colour;  // AutoCAD colour index
    };
    // The outline red, the corners yellow, the walk green, the notes white, as
    // a parcel drawing is coloured on a dark CAD screen.
    const Layer layers[] = {{"0", 7}, {kFieldLayer, 1}, {kCornerLayer, 2}, {kWalkLayer, 3}, {kNoteLayer, 7}};
    std::string table;
    WriteTableStart(w, "LAYER", table, static_cast<int>(std::size(layers)));
    for (const Layer& layer : layers) {
        WriteRecordStart(w, "LAYER", table, "AcDbLayerTableRecord");
        w.Text(2, layer.name);
        w.Int(70, 0);
        w.Int(62, layer.colour);
        w.Tag(6, "Continuous");
        w.Int(370, -3);  // lineweight: the default
    }
    w.Tag(0, "ENDTAB");
}

void WriteTextStyles(DxfWriter& w) {
    struct Style {
        const char* name;
        const char* font;
        const char* bigFont;
    };
    const Style styles[] = {{"Standard", "txt", ""}, {kTextStyle, "txt.shx", "gbcbig.shx"}};
    std::string table;
    WriteTableStart(w, "STYLE", table, 2);
    for (const Style& style : styles) {
        WriteRecordStart(w, "STYLE", table, "AcDbTextStyleTableRecord");
        w.Tag(2, style.name);
        w.Int(70, 0);
        w.Real(40, 0.0);  // no fixed height: each TEXT gives its own
        w.Real(41, 1.0);
        w.Real(50, 0.0);
        w.Int(71, 0);
        w.Real(42, 2.5);
        w.Tag(3, style.font);
        w.Tag(4, style.bigFont);
    }
    w.Tag(0, "ENDTAB");
}

void WriteEmptyTable(DxfWriter& w, const char* name) {
    std::string table;
    WriteTableStart(w, name, table, 0);
    w.Tag(0, "ENDTAB");
}

void WriteAppIds(DxfWriter& w) {
    std::string table;
    WriteTableStart(w, "APPID", table, 1);
    WriteRecordStart(w, "APPID", table, "AcDbRegAppTableRecord");
    w.Tag(2, "ACAD");
    w.Int(70, 0);
    w.Tag(0, "ENDTAB");
}

void WriteDimensionStyles(DxfWriter& w) {
    std::string table;
    WriteTableStart(w, "DIMSTYLE", table, 1);
    w.Tag(100, "AcDbDimStyleTable");
    WriteRecordStart(w, "DIMSTYLE", table, "AcDbDimStyleTableRecord", 105);
    w.Tag(2, "Standard");
    w.Int(70, 0);
    w.Tag(0, "ENDTAB");
}

Owners WriteBlockRecords(DxfWriter& w) {
    std::string table;
    WriteTableStart(w, "BLOCK_RECORD", table, 2);
    Owners owners;
    for (auto [name, handle] : {std::pair{"*Model_Space", &owners.modelSpace}, {"*Paper_Space", &owners.paperSpace}}) {
        w.Tag(0, "BLOCK_RECORD");
        *handle = w.NewHandle();
        w.Tag(5, *handle);
        w.Tag(330, table);
        w.Tag(100, "AcDbSymbolTableRecord");
        w.Tag(100, "AcDbBlockTableRecord");
        w.Tag(2, name);
    }
    w.Tag(0, "ENDTAB");
    return owners;
}

void WriteBlocks(DxfWriter& w, const Owners& owners) {
    w.Tag(0, "SECTION");
    w.Tag(2, "BLOCKS");
    for (auto [name, owner, paper] :
         {std::tuple{"*Model_Space", &owners.modelSpace, false}, {"*Paper_Space", &owners.paperSpace, true}}) {
        w.Start("BLOCK", *owner);
        w.Tag(100, "AcDbEntity");
        if (paper) w.Int(67, 1);
        w.Tag(8, "0");
        w.Tag(100, "AcDbBlockBegin");
        w.Tag(2, name);
        w.Int(70, 0);
        w.Point(10, {0.0, 0.0});
        w.Tag(3, name);
        w.Tag(1, "");
        w.Start("ENDBLK", *owner);
        w.Tag(100, "AcDbEntity");
        if (paper) w.Int(67, 1);
        w.Tag(8, "0");
        w.Tag(100, "AcDbBlockEnd");
    }
    w.Tag(0, "ENDSEC");
}

void WritePolyline(DxfWriter& w, const Owners& owners, const char* layer, const std::vector<DrawingPoint>& points,
                   bool closed) {
    w.Start("LWPOLYLINE", owners.modelSpace);
    w.Tag(100, "AcDbEntity");
    w.Text(8, layer);
    w.Tag(100, "AcDbPolyline");
    w.Int(90, static_cast<long>(points.size()));
    w.Int(70, closed ? 1 : 0);
    w.Real(43, 0.0);
    for (const DrawingPoint& p : points) {
        w.Real(10, p.x);
        w.Real(20, p.y);
    }
}

enum class TextAnchor { BaselineLeft, Middle };

void WriteText(DxfWriter& w, const Owners& owners, const char* layer, DrawingPoint at, double height,
               std::string_view utf8, TextAnchor anchor) {
    w.Start("TEXT", owners.modelSpace);
    w.Tag(100, "AcDbEntity");
    w.Text(8, layer);
    w.Tag(100, "AcDbText");
    w.Point(10, at);
    w.Real(40, height);
    w.Text(1, utf8);
    w.Tag(7, kTextStyle);
    if (anchor == TextAnchor::Middle) {
        w.Int(72, 1);  // centred; with 73 = 2 below, on the point 11 both ways
        w.Point(11, at);
    }
    w.Tag(100, "AcDbText");
    if (anchor == TextAnchor::Middle) w.Int(73, 2);
}

// Each corner's name stands off the corner away from the field's middle, so
// that it covers neither the corner nor the outline.
DrawingPoint LabelPosition(DrawingPoint corner, DrawingPoint middle, double height) {
    double dx = corner.x - middle.x;
    double dy = corner.y - middle.y;
    const double length = std::hypot(dx, dy);
    if (length > 0.0) {
        dx /= length;
        dy /= length;
    } else {
        dx = dy = std::sqrt(0.5);
    }
    return {corner.x + 1.2 * height * dx, corner.y + 1.2 * height * dy};
}

void WriteEntities(DxfWriter& w, const Owners& owners, const DrawingContent& content) {
    w.Tag(0, "SECTION");
    w.Tag(2, "ENTITIES");
    // The walk first, so that the outline drawn over it stays in sight.
    if (!content.walk.empty()) WritePolyline(w, owners, kWalkLayer, content.walk, false);
    if (!content.corners.empty()) {
        WritePolyline(w, owners, kFieldLayer, content.corners, true);
        DrawingPoint middle;
        for (const DrawingPoint& c : content.corners) middle = {middle.x + c.x, middle.y + c.y};
        const auto n = static_cast<double>(content.corners.size());
        middle = {middle.x / n, middle.y / n};
        for (std::size_t i = 0; i < content.corners.size(); ++i) {
            w.Start("POINT", owners.modelSpace);
            w.Tag(100, "AcDbEntity");
            w.Text(8, kCornerLayer);
            w.Tag(100, "AcDbPoint");
            w.Point(10, content.corners[i]);
            WriteText(w, owners, kCornerLayer, LabelPosition(content.corners[i], middle, content.textHeight),
                      content.textHeight, "J" + std::to_string(i + 1), TextAnchor::Middle);
        }
    }
    for (std::size_t i = 0; i < content.noteLines.size(); ++i) {
        const DrawingPoint at{content.noteOrigin.x, content.noteOrigin.y - content.lineSpacing * static_cast<double>(i)};
        WriteText(w, owners, kNoteLayer, at, content.textHeight, content.noteLines[i], TextAnchor::BaselineLeft);
    }
    w.Tag(0, "ENDSEC");
}

// The root dictionary with its one required entry, the (empty) group dictionary.
void WriteObjects(DxfWriter& w) {
    w.Tag(0, "SECTION");
    w.Tag(2, "OBJECTS");
    const std::string root = w.NewHandle();
    const std::string groups = w.NewHandle();
    w.Tag(0, "DICTIONARY");
    w.Tag(5, root);
    w.Tag(330, "0");
    w.Tag(100, "AcDbDictionary");
    w.Int(281, 1);
    w.Tag(3, "ACAD_GROUP");
    w.Tag(350, groups);
    w.Tag(0, "DICTIONARY");
    w.Tag(5, groups);
    w.Tag(330, root);
    w.Tag(100, "AcDbDictionary");
    w.Int(281, 1);
    w.Tag(0, "ENDSEC");
}

// Written last, when the next free handle is known ($HANDSEED names it).
void WriteHeader(DxfWriter& w, const DrawingContent& content, const std::string& nextFreeHandle) {
    w.Tag(0, "SECTION");
    w.Tag(2, "HEADER");
    w.Tag(9, "$ACADVER");
    w.Tag(1, "AC1015");
    w.Tag(9, "$DWGCODEPAGE");
    w.Tag(3, "ANSI_936");
    w.Tag(9, "$INSBASE");
    w.Point(10, {0.0, 0.0});
    w.Tag(9, "$EXTMIN");
    w.Point(10, content.extents.min);
    w.Tag(9, "$EXTMAX");
    w.Point(10, content.extents.max);
    w.Tag(9, "$INSUNITS");
    w.Int(70, 6);  // metres
    w.Tag(9, "$MEASUREMENT");
    w.Int(70, 1);  // metric
    w.Tag(9, "$LUNITS");
    w.Int(70, 2);  // decimal
    w.Tag(9, "$LUPREC");
    w.Int(70, 3);  // a millimetre shown
    w.Tag(9, "$CLAYER");
    w.Tag(8, "0");
    w.Tag(9, "$TEXTSTYLE");
    w.Tag(7, kTextStyle);
    w.Tag(9, "$HANDSEED");
    w.Tag(5, nextFreeHandle);
    w.Tag(0, "ENDSEC");
}

}  // namespace

std::string WriteDxf(const GridField& grid, std::vector<std::string>& replaced) {
    const DrawingContent content = ContentOf(grid);
    DxfText text;
    DxfWriter body(text);

    body.Tag(0, "SECTION");
    body.Tag(2, "CLASSES");
    body.Tag(0, "ENDSEC");
    body.Tag(0, "SECTION");
    body.Tag(2, "TABLES");
    WriteViewport(body, content);
    WriteLinetypes(body);
    WriteLayers(body);
    WriteTextStyles(body);
    WriteEmptyTable(body, "VIEW");
    WriteEmptyTable(body, "UCS");
    WriteAppIds(body);
    WriteDimensionStyles(body);
    const Owners owners = WriteBlockRecords(body);
    body.Tag(0, "ENDSEC");
    WriteBlocks(body, owners);
    WriteEntities(body, owners, content);
    WriteObjects(body);
    body.Tag(0, "EOF");

    DxfWriter header(text);
    WriteHeader(header, content, body.NextFreeHandle());
    replaced.insert(replaced.end(), text.Notes().begin(), text.Notes().end());
    return header.Take() + body.Take();
}

}  // namespace ostrel
