#include "output_text.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text_encoding.hpp"

namespace ostrel {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Calls `ascii(c)` for every ASCII byte and `other(sequence)` for every other
// valid character; each maximal ill-formed part is passed to `other` as U+FFFD.
template <typename Ascii, typename Other>
void ForEachCharacter(std::string_view text, Ascii ascii, Other other) {
    size_t i = 0;
    while (i < text.size()) {
        size_t illFormed = 1;
        const size_t length = WellFormedUtf8Length(text, i, illFormed);
        if (length == 0) {
            other(kReplacement);
            i += illFormed;
            continue;
        }
        if (length == 1) {
            ascii(text[i]);
        } else {
            other(text.substr(i, length));
        }
        i += length;
    }
}

}  // namespace

std::string FormatFixed(double value, int decimals) {
    char text[400];  // the widest double in fixed notation with a few decimals
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}

std::string FormatShortest(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string FormatDegrees(double degrees) {
    std::string text = FormatFixed(degrees, 7);
    double back = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    return back == degrees ? text : FormatShortest(degrees);
}

std::string ToValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    ForEachCharacter(
        text, [&](char c) { out += c; }, [&](std::string_view sequence) { out += sequence; });
    return out;
}

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    ForEachCharacter(
        text,
        [&](char c) {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default:
                    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                        static const char kHex[] = "0123456789abcdef";
                        out += "\\u00";
                        out += kHex[(c >> 4) & 0xF];
                        out += kHex[c & 0xF];
                    } else {
                        out += c;
                    }
            }
        },
        [&](std::string_view sequence) { out += sequence; });
    out += '"';
}

void AppendXmlText(std::string& out, std::string_view text) {
    ForEachCharacter(
        text,
        [&](char c) {
            switch (c) {
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '"': out += "&quot;"; break;
                case '\'': out += "&apos;"; break;
                case '\r': break;  // "\r\n" is one line end; a lone '\r' is dropped with it
                case '\n':
                case '\t': out += c; break;
                default:
                    if (static_cast<unsigned char>(c) < 0x20) {
                        out += kReplacement;
                    } else {
                        out += c;
                    }
            }
        },
        [&](std::string_view sequence) { out += sequence; });
}

void AppendCsvField(std::string& out, std::string_view text) {
    const std::string valid = ToValidUtf8(text);
    if (valid.find_first_of(",\"\r\n") == std::string::npos) {
        out += valid;
        return;
    }
    out += '"';
    for (const char c : valid) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace ostrel

namespace ostrel {
namespace {

bool WriteAll(std::FILE* stream, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
}

}  // namespace

bool WriteOutput(const std::string& path, std::string_view text, std::string& error) {
    if (path.empty()) {
        if (WriteAll(stdout, text)) return true;
        error = std::string("cannot write standard output: ") + std::strerror(errno);
        return false;
    }
    struct stat existing {};
    const bool exists = lstat(path.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        std::FILE* stream = std::fopen(path.c_str(), "wb");
        bool written = stream != nullptr && WriteAll(stream, text);
        const int writeError = errno;
        if (stream != nullptr && std::fclose(stream) != 0) written = false;
        if (!written) error = path + ": cannot write: " + std::strerror(writeError);
        return written;
    }
    std::string temporary = path + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) {
        error = path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    // mkstemp makes the file private; give it the mode a new file would get.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, exists ? (existing.st_mode & 07777) : (0666 & ~mask));
    std::FILE* stream = fdopen(descriptor, "wb");
    bool written = stream != nullptr && WriteAll(stream, text) && fsync(fileno(stream)) == 0;
    int writeError = errno;
    if (stream == nullptr) {
        close(descriptor);
    } else if (std::fclose(stream) != 0 && written) {
        written = false;
        writeError = errno;
    }
    if (written && std::rename(temporary.c_str(), path.c_str()) != 0) {
        written = false;
        writeError = errno;
    }
    if (!written) {
        std::remove(temporary.c_str());
        error = path + ": cannot write: " + std::strerror(writeError);
    }
    return written;
}

}  // namespace ostrel
