#include "output_text.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ostrel {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Length of the valid UTF-8 sequence starting at text[i], or 0 when the bytes
// there are not one (overlong forms, surrogates and values above U+10FFFF
// included, as RFC 3629 has it).
size_t Utf8SequenceLength(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return length;
}

// Calls `ascii(c)` for every ASCII byte and `other(sequence)` for every other
// valid character; an invalid byte is passed to `other` as U+FFFD.
template <typename Ascii, typename Other>
void ForEachCharacter(std::string_view text, Ascii ascii, Other other) {
    size_t i = 0;
    while (i < text.size()) {
        const size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            other(kReplacement);
            ++i;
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
