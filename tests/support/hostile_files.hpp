// Hostile measurement files, one row per case, with what the program must
// make of each: what the import road shows (the page calls, whether the plot
// is drawn, the results text) and what `ostrel-cli inspect` prints with its
// exit code. The rows are data so that every way into the import road (the
// road itself, the command-line tool, the window) checks the same cases.
//
// Header only, standard C++ and POSIX: a test of any part can include it.
#pragma once

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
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
};

// Every case is stored under this name: an area measurement, so the map is
// reset with "0".
inline const std::string kHostileFileName = "面积测量2015年04月09日20时25分00秒.nmea";
inline const std::string kHostileStampLine = "时间: 2015-04-09 20:25:00\r\n";

// The largest file a measurement may come from, 64 MiB.
inline constexpr off_t kHostileSizeLimit = off_t{64} << 20;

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

}  // namespace hostile_bytes

inline std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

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

// Makes the file of a case at `folder`/kHostileFileName and gives its path.
// A Vanishes file is made whole: the caller removes it at the moment it must
// go.
inline std::string MakeHostileFile(const HostileFile& file, const std::string& folder) {
    const std::string path = folder + "/" + kHostileFileName;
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
    const std::string content = file.bytes();
    if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(content.data(), 1, content.size(), out);
        std::fclose(out);
    }
    if (file.setUp == SetUp::Unreadable) chmod(path.c_str(), 0);
    return path;
}

}  // namespace ostrel::testing
