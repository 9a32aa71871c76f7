// Hostile measurement files and logs of other receivers, one row per case,
// with what the program must make of each: what the import road shows (the
// page calls, whether the plot is drawn, the results text) and what
// `ostrel-cli inspect` prints with its exit code. The rows are data so that
// every way into the import road (the road itself, the command-line tool,
// the summary, the window) checks the same cases.
//
// Header only, standard C++ and POSIX: a test of any part can include it.
#pragma once

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace ostrel::testing {

// How the file of a case is made.
enum class SetUp {
    Bytes,          // a file holding bytes()
    Vanishes,       // made with bytes(), then removed after it is chosen and before it is opened
    Unreadable,     // made with bytes(), then its read permission taken away (root reads it anyway)
    Folder,         // a folder under the file's name
    NamedPipe,      // a FIFO with no writer: an open that waits would wait for ever
    LinkToDevZero,  // a link to /dev/zero, a device that never ends
    Socket,         // a socket bound under the name, which open() cannot open
    Oversized,      // a sparse file one byte over the 64 MiB a measurement may have
};

enum class Outcome {
    Read,        // map reset, every point, polyline; plot drawn, results shown
    CannotOpen,  // map reset alone; plot and results area keep what they showed
    Refused,     // nothing at all: no page call, no trace, the value untouched
};

struct HostileFile {
    const char* id;   // short, for test names and messages
    const char* why;  // what the case attacks
    SetUp setUp;
    std::string (*bytes)();
    Outcome outcome;
    int points;  // the table's count, and the number of BDMap_PopPoints calls
    // The whole results text as UTF-8, stamp line first; empty where the bytes
    // make no text worth writing down (then only its shape is checked).
    std::string results;
    int cliExit;          // exit code of `ostrel-cli inspect`
    const char* cliText;  // in its standard output when it exits 0, else in its standard error
    // For the rows of other receivers' logs: the file's name (none:
    // kHostileFileName), the points the log holds where the table holds
    // fewer (-1: as many as the table), and how the results text begins
    // where it is not written down whole (empty: kHostileStampLine).
    const char* name = nullptr;
    int allPoints = -1;
    std::string resultsStart = {};
    // What the fitter makes of a case read (FieldStatusCode), where the row
    // says: the walks that are no field.
    const char* field = nullptr;
    // For the rows of a good walk with a user's edit beside it
    // (FILE.ostrel.json) that cannot be used: the edit's bytes, or a folder
    // in its place (SetUp::Folder), and how the edit's status begins
    // (FieldEditRead::StatusText), as inspect and the summary give it. Every
    // road fits the field from the walk then, and says why.
    std::string (*editBytes)() = nullptr;
    SetUp editSetUp = SetUp::Bytes;
    const char* editStatus = nullptr;
};

// Every case is stored under this name: an area measurement, so the map is
// reset with "0".
inline const std::string kHostileFileName = "面积测量2015年04月09日20时25分00秒.nmea";
inline const std::string kHostileStampLine = "时间: 2015-04-09 20:25:00\r\n";

// The largest file a measurement may come from, 64 MiB.
inline constexpr off_t kHostileSizeLimit = off_t{64} << 20;

inline std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

namespace hostile_bytes {

inline std::string Empty() { return ""; }

// Deterministic noise over all 256 byte values, line feeds included.
inline std::string Garbage() {
    std::string out(8192, '\0');
    unsigned state = 12345u;
    for (char& c : out) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 23);
    }
    return out;
}

// A data line whose longitude runs on for a megabyte: the first 255 bytes are
// read as a point, the rest as text pieces that fill the results.
inline std::string MegabyteLine() {
    return "2015-04-09,20:25:01,30.5,114." + std::string(1 << 20, '1') + "\r\n";
}

// 5,000 data lines, then the device's result line.
inline std::string FiveThousandPoints() {
    std::string out;
    char line[64];
    for (int i = 0; i < 5000; ++i) {
        std::snprintf(line, sizeof line, "2015-04-09,20:25:01,30.%04d,114.%04d\r\n", i, i);
        out += line;
    }
    return out + "\xC7\xFA\xCF\xDF: 1.00m\r\n";  // "曲线: 1.00m"
}

inline std::string NotFiniteNumbers() {
    return "2015-04-09,20:25:01,nan,114.0\r\n"
           "2015-04-09,20:25:02,30.0,inf\r\n"
           "2015-04-09,20:25:03,1e999,114.0\r\n"
           "2015-04-09,20:25:04,-infinity,114.0\r\n"
           "2015-04-09,20:25:05,NAN(0x7ff),114.0\r\n"
           "2015-04-09,20:25:06,30.0,114.0\r\n";
}

inline std::string MissingNumbers() {
    return "2015-04-09,20:25:01,30.0\r\n"
           "2015-04-09,20:25:02,,114.0\r\n"
           "2015-04-09,20:25:03,30.0,\r\n"
           "2015-04-09,\r\n"
           "2015-04-09,20:25:05,30.0,114.0\r\n";
}

// A NUL ends what C text functions see of a line: the rest of that line,
// its line end included, is not shown.
inline std::string NulBytes() {
    static const char kBytes[] =
        "2015-04-09,20:25:01,30.0,114.0\0junk\r\n"
        "\xC3\xE6\xBB\xFD\0: 1\r\n"  // "面积"
        "ok\r\n";
    return std::string(kBytes, sizeof kBytes - 1);
}

// A lead byte before a space, two bytes no GBK character starts with, and a
// lead byte cut off by the end of the file.
inline std::string InvalidGbk() { return "\x81 bad\r\n\xFF\xFE\r\nend \xB2"; }

inline std::string LfOnly() { return "2015-04-09,20:25:01,30.0,114.0\n\xC7\xFA\xCF\xDF: 1.00m\n"; }

// One text line of 903 bytes: 301 ASCII bytes, then double-byte characters,
// the one at byte 483 of the line lying across the results text's limit.
inline std::string LongTextLine() {
    std::string line(301, 'c');
    for (int i = 0; i < 150; ++i) line += "\xC3\xE6\xBB\xFD";  // "面积"
    return line + "\r\n";
}

// The same line, then a last line of one byte, a lead byte, which would fill
// the byte the cut left free and end the text on half a character.
inline std::string LeadByteAfterACut() { return LongTextLine() + "\xB2"; }

inline std::string OnePoint() { return "2015-04-09,20:25:01,30.0,114.0\r\n"; }

// ---- walks that are no field: device files of an area measurement ----

// A device's data lines for a walk along the corners given (metres east and
// north of 30.52 N, 114.31 E), at 1.3 m a second, a fix each second from
// 20:25:01, with the decimetres of wobble a receiver shows.
inline std::string WalkLines(const std::vector<std::pair<double, double>>& corners) {
    std::string out;
    char line[80];
    int second = 0;
    unsigned state = 7u;
    const auto add = [&](double east, double north) {
        state = state * 1103515245u + 12345u;
        const double wobbleEast = 0.2 * (static_cast<double>((state >> 8) & 0xff) / 128.0 - 1.0);
        const double wobbleNorth = 0.2 * (static_cast<double>((state >> 16) & 0xff) / 128.0 - 1.0);
        const int s = 25 * 60 + 1 + second++;
        std::snprintf(line, sizeof line, "2015-04-09,%02d:%02d:%02d,%.7f,%.7f\r\n", 20 + s / 3600, (s / 60) % 60, s % 60,
                      30.52 + (north + wobbleNorth) / 110850.0, 114.31 + (east + wobbleEast) / 96030.0);
        out += line;
    };
    for (std::size_t leg = 0; leg + 1 < corners.size(); ++leg) {
        const auto [x0, y0] = corners[leg];
        const auto [x1, y1] = corners[leg + 1];
        const int steps = std::max(1, static_cast<int>(std::hypot(x1 - x0, y1 - y0) / 1.3));
        for (int i = 0; i < steps; ++i) add(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    }
    add(corners.back().first, corners.back().second);
    return out;
}

inline std::string StandingStill() {
    std::vector<std::pair<double, double>> places;
    for (int i = 0; i < 120; ++i) places.push_back({0.3 * (i % 3), 0.3 * (i % 2)});
    return WalkLines(places);
}
inline std::string ThereAndBack() { return WalkLines({{0, 0}, {120, 0}, {0, 0}}); }
inline std::string FigureEight() { return WalkLines({{0, 0}, {60, 60}, {60, 0}, {0, 60}, {0, 0}}); }
inline std::string TwoLaps() {
    return WalkLines({{0, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 0}});
}
inline std::string AllAtZero() { return Repeat("2015-04-09,20:25:01,0,0\r\n", 50); }
inline std::string RectangleWithSpikes() {
    std::string walk = WalkLines({{0, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 0}});
    // Three fixes thrown some 50 m off the field, the first one included.
    for (const std::size_t line : {0u, 90u, 200u}) {
        std::size_t at = 0;
        for (std::size_t i = 0; i < line; ++i) at = walk.find('\n', at) + 1;
        const std::size_t comma = walk.find(',', walk.find(',', at) + 1);
        walk.replace(comma + 1, walk.find('\r', comma) - comma - 1, "30.5210000,114.3110000");
    }
    return walk;
}

// ---- a good walk with an edit beside it that cannot be used ----

inline std::string Rectangle() { return WalkLines({{0, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 0}}); }

// An edit of the rectangle's field whose corners are the text given.
inline std::string EditWithCorners(const std::string& corners) {
    return "{\"ostrel_edit\":1,\"program\":\"Ostrel 1.4.0\",\"saved\":\"2027-01-01T12:00:00Z\",\"corners\":" + corners +
           "}\n";
}
// n corners round a circle of 40 m about the field's middle.
inline std::string CornersRound(int n) {
    std::string corners = "[";
    char corner[64];
    for (int i = 0; i < n; ++i) {
        const double angle = -2.0 * M_PI * i / n;
        std::snprintf(corner, sizeof corner, "%s[%.9f,%.9f]", i == 0 ? "" : ",",
                      30.52 + (30.0 + 40.0 * std::sin(angle)) / 110850.0, 114.31 + (50.0 + 40.0 * std::cos(angle)) / 96030.0);
        corners += corner;
    }
    return corners + "]";
}
inline std::string EditCutShort() { return "{\"ostrel_edit\":1,\"corners\":[[30.52,114.31],"; }
inline std::string EditOfNextVersion() { return "{\"ostrel_edit\":2,\"corners\":[]}\n"; }
inline std::string EditWithNaN() {
    return EditWithCorners("[[NaN,114.31],[30.5205,114.3110],[30.5200,114.3110]]");
}
inline std::string EditWithHugeNumber() {
    return EditWithCorners("[[1e999,114.31],[30.5205,114.3110],[30.5200,114.3110]]");
}
inline std::string EditOffTheEarth() {
    return EditWithCorners("[[95.0,114.31],[30.5205,114.3110],[30.5200,114.3110]]");
}
inline std::string EditOfTwoCorners() { return EditWithCorners("[[30.52,114.31],[30.5205,114.3110]]"); }
inline std::string EditOf201Corners() { return EditWithCorners(CornersRound(201)); }
// Good corners, then spaces to one byte over the 1 MiB an edit may have.
inline std::string EditOverOneMebibyte() {
    std::string text = EditWithCorners(CornersRound(4));
    return text + std::string((std::size_t{1} << 20) + 1 - text.size(), ' ');
}
inline std::string EditOfAnotherMeasurement() {
    return "{\"ostrel_edit\":1,\"measurement_sha256\":\"" + std::string(64, 'a') + "\",\"corners\":" + CornersRound(4) +
           "}\n";
}
inline std::string EditLeavingOutNoFix() { return "{\"ostrel_edit\":1,\"excluded\":[3,100000]}\n"; }

// ---- logs of other receivers, told by their content ----

// Three GGA sentences of a receiver without a fix: quality 0, no position.
inline std::string NmeaWithoutFix() {
    return "$GPGGA,120000.00,,,,,0,00,99.9,,,,,,\r\n"
           "$GPGGA,120001.00,,,,,0,00,99.9,,,,,,\r\n"
           "$GPGGA,120002.00,,,,,0,00,99.9,,,,,,\r\n";
}

// 5,000 GGA fixes a second apart, without a date, zigzagging east: more than
// the table holds, so the map and the plot get a simplified copy.
inline std::string NmeaFiveThousandFixes() {
    std::string out;
    char line[96];
    for (int i = 0; i < 5000; ++i) {
        std::snprintf(line, sizeof line, "$GPGGA,%02d%02d%02d.00,3030.%04d,N,11418.%04d,E,1,08,1.0,20.0,M,0.0,M,,\r\n",
                      i / 3600, i / 60 % 60, i % 60, (i % 10) * 3, i);
        out += line;
    }
    return out;
}

// Two fixes, then 8 KB of binary noise: a receiver's own messages, or a
// card that lost its end.
inline std::string NmeaThenGarbage() {
    return "$GNGGA,080000.00,3030.0000,N,11418.0000,E,1,08,1.0,20.0,M,0.0,M,,\r\n"
           "$GNGGA,080001.00,3030.0010,N,11418.0010,E,1,08,1.0,20.0,M,0.0,M,,\r\n" +
           Garbage();
}

// A GPX file cut off in the middle of a track point.
inline std::string TruncatedGpx() {
    return "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
           "<trk><trkseg>\n<trkpt lat=\"30.5\" lon=\"114.3\"></trkpt>\n<trkpt lat=\"30.5";
}

// A GeoJSON file cut off in the middle of its coordinates.
inline std::string TruncatedGeoJson() {
    return "{\"type\": \"Feature\", \"properties\": {},\n"
           " \"geometry\": {\"type\": \"LineString\", \"coordinates\": [[114.3, 30.5], [114.4,";
}

// A GPX file whose entities would expand to gigabytes ("billion laughs").
inline std::string GpxEntityBomb() {
    std::string out = "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [\n<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n";
    for (char c = 'b'; c <= 'j'; ++c) {
        out += std::string("<!ENTITY ") + c + " \"";
        for (int i = 0; i < 10; ++i) out += std::string("&") + static_cast<char>(c - 1) + ";";
        out += "\">\n";
    }
    return out + "]>\n<gpx version=\"1.1\" creator=\"t\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
                 "<trk><name>&j;</name><trkseg><trkpt lat=\"30.5\" lon=\"114.3\"/></trkseg></trk></gpx>\n";
}

inline std::string PlainText() { return "Notes from the field, 9 April.\nNorth corner by the well.\n"; }

}  // namespace hostile_bytes

inline const std::vector<HostileFile>& HostileFiles() {
    static const std::vector<HostileFile> files = {
        {"empty", "an empty file", SetUp::Bytes, hostile_bytes::Empty, Outcome::Read, 0, kHostileStampLine, 0, "points: 0\n"},
        {"garbage", "8 KB of binary noise", SetUp::Bytes, hostile_bytes::Garbage, Outcome::Read, 0, "", 0, "points: 0\n"},
        {"megabyte_line", "a 1 MB single line", SetUp::Bytes, hostile_bytes::MegabyteLine, Outcome::Read, 1,
         kHostileStampLine + std::string(484, '1'), 0, "points: 1\n"},
        {"five_thousand_points", "5,000 data lines: the first 3600 kept, text after them still shown",
         SetUp::Bytes, hostile_bytes::FiveThousandPoints, Outcome::Read, 3600, kHostileStampLine + "曲线: 1.00m\r\n", 0,
         "points: 3600\n"},
        {"not_finite", "numbers that are nan, inf or 1e999", SetUp::Bytes, hostile_bytes::NotFiniteNumbers, Outcome::Read,
         1, kHostileStampLine, 0, "points: 1\n"},
        {"missing_numbers", "data lines with one or both numbers missing", SetUp::Bytes, hostile_bytes::MissingNumbers,
         Outcome::Read, 1, kHostileStampLine, 0, "points: 1\n"},
        {"nul_bytes", "NUL bytes inside lines", SetUp::Bytes, hostile_bytes::NulBytes, Outcome::Read, 1,
         kHostileStampLine + "面积ok\r\n", 0, "points: 1\n"},
        {"invalid_gbk", "invalid GBK: one U+FFFD per bad sequence", SetUp::Bytes, hostile_bytes::InvalidGbk, Outcome::Read,
         0, kHostileStampLine + "\uFFFD bad\r\n\uFFFD\uFFFD\r\nend \uFFFD", 0, "points: 0\n"},
        {"lf_only", "line feeds without carriage returns", SetUp::Bytes, hostile_bytes::LfOnly, Outcome::Read, 1,
         kHostileStampLine + "曲线: 1.00m\n", 0, "points: 1\n"},
        {"long_text_line", "a text line over 511 bytes, a double-byte character across the limit", SetUp::Bytes,
         hostile_bytes::LongTextLine, Outcome::Read, 0, kHostileStampLine + std::string(301, 'c') + Repeat("面积", 45) + "面", 0,
         "points: 0\n"},
        {"lead_byte_after_a_cut", "a one-byte line of a lead byte after the text was cut", SetUp::Bytes,
         hostile_bytes::LeadByteAfterACut, Outcome::Read, 0, kHostileStampLine + std::string(301, 'c') + Repeat("面积", 45) + "面",
         0, "points: 0\n"},
        {"vanishes", "the file goes between the choice and the open", SetUp::Vanishes, hostile_bytes::OnePoint,
         Outcome::CannotOpen, 0, kHostileStampLine, 3, "cannot open: No such file or directory"},
        {"unreadable", "no read permission", SetUp::Unreadable, hostile_bytes::OnePoint, Outcome::CannotOpen, 0, kHostileStampLine,
         3, "cannot open: Permission denied"},
        {"folder", "a folder chosen as a file", SetUp::Folder, hostile_bytes::Empty, Outcome::CannotOpen, 0, kHostileStampLine, 3,
         "cannot open: Is a directory"},
        {"named_pipe", "a named pipe that no program writes to", SetUp::NamedPipe, hostile_bytes::Empty, Outcome::CannotOpen,
         0, kHostileStampLine, 3, "cannot open: not a regular file"},
        {"link_to_dev_zero", "a link to /dev/zero, which reads without end", SetUp::LinkToDevZero, hostile_bytes::Empty,
         Outcome::CannotOpen, 0, kHostileStampLine, 3, "cannot open: not a regular file"},
        {"socket", "a socket", SetUp::Socket, hostile_bytes::Empty, Outcome::CannotOpen, 0, kHostileStampLine, 3,
         "cannot open: not a regular file"},
        {"over_64_mib", "a file one byte over 64 MiB (sparse: no disk used)", SetUp::Oversized, hostile_bytes::Empty,
         Outcome::CannotOpen, 0, kHostileStampLine, 3, "cannot open: larger than 64 MiB"},

        // Walks that are no field: read and shown, their field not fitted,
        // with the reason.
        {"standing_still", "two minutes in one place", SetUp::Bytes, hostile_bytes::StandingStill, Outcome::Read, 120,
         kHostileStampLine, 0, "points: 120\n", nullptr, -1, {}, "one_place"},
        {"there_and_back", "a line walked out and back", SetUp::Bytes, hostile_bytes::ThereAndBack, Outcome::Read, 185,
         kHostileStampLine, 0, "points: 185\n", nullptr, -1, {}, "there_and_back"},
        {"figure_eight", "a walk that crosses itself", SetUp::Bytes, hostile_bytes::FigureEight, Outcome::Read, 223,
         kHostileStampLine, 0, "points: 223\n", nullptr, -1, {}, "crosses_itself"},
        {"two_laps", "round the field twice", SetUp::Bytes, hostile_bytes::TwoLaps, Outcome::Read, 489, kHostileStampLine, 0,
         "points: 489\n", nullptr, -1, {}, "more_than_one_lap"},
        {"all_at_zero", "every fix at 0,0, as before a receiver's first fix", SetUp::Bytes, hostile_bytes::AllAtZero,
         Outcome::Read, 50, kHostileStampLine, 0, "points: 50\n", nullptr, -1, {}, "too_few_fixes"},
        {"spikes", "a field with three fixes thrown far off, the first one of them", SetUp::Bytes,
         hostile_bytes::RectangleWithSpikes, Outcome::Read, 245, kHostileStampLine, 0, "points: 245\n", nullptr, -1, {},
         "fitted"},

        // A good walk, and beside it an edit that cannot be used: the field
        // is fitted from the walk, and the edit's status says why.
        {"edit_not_json", "an edit cut short, no JSON text", SetUp::Bytes, hostile_bytes::Rectangle, Outcome::Read, 245,
         kHostileStampLine, 0, "edit: ignored: not_json\n", nullptr, -1, {}, "fitted", hostile_bytes::EditCutShort,
         SetUp::Bytes, "ignored: not_json"},
        {"edit_unknown_version", "an edit of a version to come", SetUp::Bytes, hostile_bytes::Rectangle, Outcome::Read, 245,
         kHostileStampLine, 0, "edit: ignored: unknown_version (\"ostrel_edit\" is 2)\n", nullptr, -1, {}, "fitted",
         hostile_bytes::EditOfNextVersion, SetUp::Bytes, "ignored: unknown_version (\"ostrel_edit\" is 2)"},
        {"edit_nan", "a corner of NaN, which JSON has no word for", SetUp::Bytes, hostile_bytes::Rectangle, Outcome::Read,
         245, kHostileStampLine, 0, "edit: ignored: not_json\n", nullptr, -1, {}, "fitted", hostile_bytes::EditWithNaN,
         SetUp::Bytes, "ignored: not_json"},
        {"edit_1e999", "a corner's latitude of 1e999, past any double: the JSON reader refuses it", SetUp::Bytes,
         hostile_bytes::Rectangle, Outcome::Read, 245, kHostileStampLine, 0, "edit: ignored: not_json\n", nullptr, -1, {},
         "fitted", hostile_bytes::EditWithHugeNumber, SetUp::Bytes, "ignored: not_json"},
        {"edit_off_the_earth", "a corner at latitude 95", SetUp::Bytes, hostile_bytes::Rectangle, Outcome::Read, 245,
         kHostileStampLine, 0, "edit: ignored: bad_corners (corner 1 is no position)\n", nullptr, -1, {}, "fitted",
         hostile_bytes::EditOffTheEarth, SetUp::Bytes, "ignored: bad_corners (corner 1 is no position)"},
        {"edit_two_corners", "two corners, which enclose nothing", SetUp::Bytes, hostile_bytes::Rectangle, Outcome::Read,
         245, kHostileStampLine, 0, "edit: ignored: bad_corners (fewer than 3 corners)\n", nullptr, -1, {}, "fitted",
         hostile_bytes::EditOfTwoCorners, SetUp::Bytes, "ignored: bad_corners (fewer than 3 corners)"},
        {"edit_201_corners", "201 corners, one more than a field may have", SetUp::Bytes, hostile_bytes::Rectangle,
         Outcome::Read, 245, kHostileStampLine, 0, "edit: ignored: bad_corners (more than 200 corners)\n", nullptr, -1, {},
         "fitted", hostile_bytes::EditOf201Corners, SetUp::Bytes, "ignored: bad_corners (more than 200 corners)"},
        {"edit_over_1_mib", "an edit one byte over 1 MiB", SetUp::Bytes, hostile_bytes::Rectangle, Outcome::Read, 245,
         kHostileStampLine, 0, "edit: ignored: too_large\n", nullptr, -1, {}, "fitted", hostile_bytes::EditOverOneMebibyte,
         SetUp::Bytes, "ignored: too_large"},
        {"edit_folder", "a folder in the edit's place", SetUp::Bytes, hostile_bytes::Rectangle, Outcome::Read, 245,
         kHostileStampLine, 0, "edit: ignored: cannot_read (not a regular file)\n", nullptr, -1, {}, "fitted", nullptr,
         SetUp::Folder, "ignored: cannot_read (not a regular file)"},
        {"edit_other_measurement", "an edit saved for another measurement's bytes", SetUp::Bytes,
         hostile_bytes::Rectangle, Outcome::Read, 245, kHostileStampLine, 0, "edit: ignored: other_measurement\n", nullptr,
         -1, {}, "fitted", hostile_bytes::EditOfAnotherMeasurement, SetUp::Bytes, "ignored: other_measurement"},
        {"edit_excluded_no_fix", "a fix left out that the walk does not have", SetUp::Bytes, hostile_bytes::Rectangle,
         Outcome::Read, 245, kHostileStampLine, 0, "edit: ignored: bad_excluded", nullptr, -1, {}, "fitted",
         hostile_bytes::EditLeavingOutNoFix, SetUp::Bytes, "ignored: bad_excluded"},

        // Files under names of no device file: read when their content is a
        // log Ostrel reads, refused without a trace otherwise.
        {"text_file", "plain text under a name of no measurement", SetUp::Bytes, hostile_bytes::PlainText,
         Outcome::Refused, 0, "", 1, "neither a measurement file's name (it has no \".nmea\") nor a log Ostrel reads",
         "notes.txt"},
        {"log_without_fix", "an NMEA log whose receiver never had a fix: a measurement without points", SetUp::Bytes,
         hostile_bytes::NmeaWithoutFix, Outcome::Read, 0,
         "时间: 记录中无时间\r\nNMEA 0183 文件中没有可用的定位点\r\n略去: 无定位 3\r\n", 0, "points: 0\n", "receiver.log"},
        {"log_of_5000_fixes", "an NMEA log of 5,000 fixes: 3,600 of them drawn", SetUp::Bytes,
         hostile_bytes::NmeaFiveThousandFixes, Outcome::Read, 3600, "", 0, "points: 3600\nall points: 5000\n",
         "day.nmea.txt", 5000, "时间: 记录中无日期\r\nOstrel由5000个NMEA 0183点算得:\r\n"},
        {"log_then_garbage", "two NMEA fixes, then 8 KB of binary noise", SetUp::Bytes, hostile_bytes::NmeaThenGarbage,
         Outcome::Read, 2, "", 0, "points: 2\n", "receiver", -1,
         "时间: 记录中无日期\r\nOstrel由2个NMEA 0183点算得:\r\n"},
        {"log_truncated_gpx", "a GPX file cut off in a track point", SetUp::Bytes, hostile_bytes::TruncatedGpx,
         Outcome::Refused, 0, "", 3, "cannot read the log: GPX: XML parsing error: unclosed token at line 5, column 0",
         "walk.gpx"},
        {"log_truncated_geojson", "a GeoJSON file cut off in its coordinates", SetUp::Bytes, hostile_bytes::TruncatedGeoJson,
         Outcome::Refused, 0, "", 3, "cannot read the log: GeoJSON: JSON parsing error: the text ends too early (at line 2",
         "walk.geojson"},
        {"log_entity_bomb", "a GPX file of entities that expand to gigabytes", SetUp::Bytes, hostile_bytes::GpxEntityBomb,
         Outcome::Refused, 0, "", 3, "cannot read the log: GPX: ", "bomb.gpx"},
        {"log_named_pipe", "a named pipe under a log's name", SetUp::NamedPipe, hostile_bytes::Empty, Outcome::Refused, 0,
         "", 3, "cannot open: not a regular file", "walk.gpx"},
        {"log_link_to_dev_zero", "a link to /dev/zero under a log's name", SetUp::LinkToDevZero, hostile_bytes::Empty,
         Outcome::Refused, 0, "", 3, "cannot open: not a regular file", "walk.nmea.log"},
        {"log_over_64_mib", "a log's name on a file one byte over 64 MiB", SetUp::Oversized, hostile_bytes::Empty,
         Outcome::Refused, 0, "", 3, "cannot open: larger than 64 MiB", "walk.kml"},
        {"log_folder", "a folder under a log's name", SetUp::Folder, hostile_bytes::Empty, Outcome::Refused, 0, "", 3,
         "cannot open: Is a directory", "walk.gpx"},
    };
    return files;
}

// Binds a Unix socket at `path` and closes it: the socket file stays.
inline void MakeSocketFile(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socketDescriptor = socket(AF_UNIX, SOCK_STREAM, 0);
    if (socketDescriptor < 0) return;
    bind(socketDescriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    close(socketDescriptor);
}

// The name a case's file is stored under.
inline std::string HostileFileName(const HostileFile& file) {
    return file.name != nullptr ? file.name : kHostileFileName;
}

// How the results text of a case begins, where the row does not give it
// whole.
inline std::string HostileResultsStart(const HostileFile& file) {
    return file.resultsStart.empty() ? kHostileStampLine : file.resultsStart;
}

inline void WriteHostileBytes(const std::string& path, const std::string& content) {
    if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(content.data(), 1, content.size(), out);
        std::fclose(out);
    }
}

// The edit of a case beside its file, where the row has one.
inline void MakeHostileEdit(const HostileFile& file, const std::string& path) {
    const std::string edit = path + ".ostrel.json";
    if (file.editSetUp == SetUp::Folder) {
        mkdir(edit.c_str(), 0755);
    } else if (file.editBytes != nullptr) {
        WriteHostileBytes(edit, file.editBytes());
    }
}

// Makes the file of a case at `folder`/HostileFileName, with its edit beside
// it, and gives its path. A Vanishes file is made whole: the caller removes
// it at the moment it must go.
inline std::string MakeHostileFile(const HostileFile& file, const std::string& folder) {
    const std::string path = folder + "/" + HostileFileName(file);
    MakeHostileEdit(file, path);
    switch (file.setUp) {
        case SetUp::Folder: mkdir(path.c_str(), 0755); return path;
        case SetUp::NamedPipe: mkfifo(path.c_str(), 0644); return path;
        case SetUp::LinkToDevZero: symlink("/dev/zero", path.c_str()); return path;
        case SetUp::Socket: MakeSocketFile(path); return path;
        case SetUp::Oversized:
            if (std::FILE* out = std::fopen(path.c_str(), "wb")) std::fclose(out);
            truncate(path.c_str(), kHostileSizeLimit + 1);
            return path;
        case SetUp::Bytes:
        case SetUp::Vanishes:
        case SetUp::Unreadable: break;
    }
    WriteHostileBytes(path, file.bytes());
    if (file.setUp == SetUp::Unreadable) chmod(path.c_str(), 0);
    return path;
}

}  // namespace ostrel::testing
