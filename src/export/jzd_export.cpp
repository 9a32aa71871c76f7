// The boundary-point coordinate exchange file (界址点坐标交换文件) that land
// offices import: the layout of the Ministry of Land and Resources' exchange
// format for the boundary points of land in a construction-land application,
// as published with the meaning of each field in 《建设项目用地红线坐标文件
// 内容要求》 (https://m.wenku365.com/p-6705749.html):
//
//     [属性描述]
//     坐标系=2000国家大地坐标系
//     几度分带=3
//     投影类型=高斯克吕格
//     计量单位=米
//     带号=38
//     精度=0.001
//     转换参数=,,,,,,
//     [地块坐标]
//     5,0.5982,20150409202500,面积测量2015年04月09日20时25分00秒,面,,,,@
//     J1,1,3377899.441,38529753.373
//     ...
//     J1,1,3377899.441,38529753.373
//
// The parcel line is 界址点数, 地块面积, 地块编号, 地块名称, 记录图形属性
// (点、线、面), 图幅号, 地块用途, 地类编码 and "@": the number of point lines
// that follow (the ring closed on J1 again), the area in hectares to 1 m²
// (four decimals), the parcel's number and name from the file's name, "面",
// and no map sheet, use or land class, which a walk cannot tell. Each point is
// its name, its ring (1: a field has no hole), X the northing and Y the
// easting with the zone as its millions, to the millimetre. The transformation
// parameters are left empty with their commas kept, as the layout asks when
// none are given. The file is GBK with CRLF line ends, as the offices'
// Windows programs read it.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "area_units.hpp"
#include "fixed_text.hpp"
#include "grid_writers.hpp"
#include "text_encoding.hpp"

namespace ostrel {
namespace {

// What a parcel name cannot hold as it is, and why; the fields of the parcel
// line are split at commas, and "@" ends it.
struct NameReplacement {
    char from;
    const char* to;  // UTF-8, in GBK
    const char* why;
};
constexpr NameReplacement kNameReplacements[] = {
    {',', "\xEF\xBC\x8C", "it separates the fields"},            // U+FF0C FULLWIDTH COMMA
    {'@', "\xEF\xBC\xA0", "it ends the parcel line"},            // U+FF20 FULLWIDTH COMMERCIAL AT
    {'"', "\xEF\xBC\x82", "importers may take it for quoting"},  // U+FF02 FULLWIDTH QUOTATION MARK
    {'\'', "\xEF\xBC\x87", "importers may take it for quoting"},  // U+FF07 FULLWIDTH APOSTROPHE
};

std::string CodePoint(std::string_view utf8) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]) & 0x3Fu; };
    unsigned value = static_cast<unsigned char>(utf8[0]);
    if (utf8.size() == 2) value = ((value & 0x1Fu) << 6) | byte(1);
    if (utf8.size() == 3) value = ((value & 0x0Fu) << 12) | (byte(1) << 6) | byte(2);
    if (utf8.size() == 4) value = ((value & 0x07u) << 18) | (byte(1) << 12) | (byte(2) << 6) | byte(3);
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", value);
    return text;
}

// A line end, a tab or another control character (C0, DEL, C1, and the
// Unicode line and paragraph separators): it would split the parcel line.
bool IsControl(std::string_view character) {
    const unsigned char lead = static_cast<unsigned char>(character[0]);
    if (character.size() == 1) return lead < 0x20 || lead == 0x7F;
    if (character.size() == 2) return lead == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0;
    return character == "\xE2\x80\xA8" || character == "\xE2\x80\xA9";
}

// The parcel's name made fit for its field, and a note of each character
// that stands for another, each once, in the order met.
class ParcelName {
public:
    explicit ParcelName(std::string_view name) {
        std::size_t at = 0;
        while (at < name.size()) {
            std::size_t illFormed = 0;
            const std::size_t length = WellFormedUtf8Length(name, at, illFormed);
            if (length == 0) {
                Replace(name.substr(at, illFormed), "?", "byte " + Hex(name.substr(at, illFormed)),
                        "not UTF-8");
                at += illFormed;
                continue;
            }
            Take(name.substr(at, length));
            at += length;
        }
    }

    const std::string& Text() const { return m_text; }

    // One line of the note, or none when every character was kept.
    std::string ReplacedLine() const {
        if (m_notes.empty()) return {};
        std::string line = "Exchange file, parcel name:";
        for (std::size_t i = 0; i < m_notes.size(); ++i) line += (i == 0 ? " " : "; ") + m_notes[i];
        return line + ".";
    }

private:
    void Take(std::string_view character) {
        if (character.size() == 1) {
            for (const NameReplacement& r : kNameReplacements) {
                if (character[0] == r.from) {
                    Replace(character, r.to, "\"" + std::string(character) + "\"", r.why);
                    return;
                }
            }
        }
        if (IsControl(character)) {
            Replace(character, " ", CodePoint(character), "a line end or control character");
            return;
        }
        // Utf8ToGbk gives '?' for a character GBK lacks; the name's own '?' stays.
        if (character != "?" && Utf8ToGbk(character) == "?") {
            Replace(character, "?", "\"" + std::string(character) + "\" " + CodePoint(character), "not in GBK");
            return;
        }
        m_text += character;
    }

    void Replace(std::string_view original, const char* by, const std::string& shown, const char* why) {
        m_text += by;
        for (const std::string& seen : m_seen) {
            if (seen == original) return;
        }
        m_seen.emplace_back(original);
        m_notes.push_back(shown + " written as \"" + std::string(by) + "\" (" + why + ")");
    }

    static std::string Hex(std::string_view bytes) {
        std::string text;
        for (const char c : bytes) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(c));
            text += text.empty() ? "" : " ";
            text += hex;
        }
        return text;
    }

    std::string m_text;
    std::vector<std::string> m_seen;  // the originals noted
    std::vector<std::string> m_notes;
};

std::string_view Stem(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

// The digits of the name, the device's stamp in its own names
// ("面积测量2015年04月09日20时25分00秒" -> "20150409202500"); 1, the file's one
// parcel, where the name has none.
std::string ParcelNumber(std::string_view stem) {
    std::string digits;
    for (const char c : stem) {
        if (c >= '0' && c <= '9') digits += c;
    }
    return digits.empty() ? "1" : digits;
}

void AppendPoint(std::string& text, std::size_t index, const GridPoint& point) {
    text += 'J' + std::to_string(index + 1) + ",1," + FormatFixed(point.x, 3) + ',' + FormatFixed(point.y, 3) +
            "\r\n";
}

}  // namespace

Result<std::string> WriteJzd(const GridField& grid, std::vector<std::string>& replaced) {
    if (!grid.fitted || grid.corners.empty()) {
        return Failure{{}, 0, "no field to write: the exchange file holds the field's boundary points only"};
    }
    const std::string_view stem = Stem(grid.fileName);
    const ParcelName name(stem);
    if (std::string line = name.ReplacedLine(); !line.empty()) replaced.push_back(std::move(line));

    std::string text =
        "[属性描述]\r\n"
        "坐标系=2000国家大地坐标系\r\n"
        "几度分带=3\r\n"
        "投影类型=高斯克吕格\r\n"
        "计量单位=米\r\n";
    text += "带号=" + std::to_string(grid.zone) + "\r\n";
    text += "精度=0.001\r\n";
    text += "转换参数=,,,,,,\r\n";
    text += "[地块坐标]\r\n";
    text += std::to_string(grid.corners.size() + 1) + ',' + FormatFixed(SquareMetresToHectares(grid.area), 4) + ',' +
            ParcelNumber(stem) + ',' + name.Text() + ",面,,,,@\r\n";
    for (std::size_t i = 0; i < grid.corners.size(); ++i) AppendPoint(text, i, grid.corners[i]);
    AppendPoint(text, 0, grid.corners.front());
    return Utf8ToGbk(text);
}

}  // namespace ostrel
