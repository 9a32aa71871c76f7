#include "nmea_log.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

namespace ostrel {
namespace {

// The standard allows 82 characters from '$' to the line end; receivers that
// add precision go beyond it, so a sentence may hold this many bytes before
// it counts as overlong.
constexpr std::size_t kSentenceCapacity = 256;
// The stream is read in pieces of this size.
constexpr std::size_t kChunkSize = 64 * 1024;
// A time of day that steps back by more than this after the last dated fix
// has passed midnight.
constexpr double kHalfDaySeconds = 12 * 3600.0;

enum class SentenceType { Gga, Rmc, Gns, Gll, Other };

// Why a sentence ended: at a CR or LF as it should, or without its line end
// (the next '$', the end of the stream).
enum class SentenceEnd { LineEnd, Unterminated };

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsPrintable(char c) { return c >= 0x20 && c <= 0x7E; }

int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The sentence type of an address "ttsss" (the text after '$'): a talker of
// two characters, not a proprietary 'P', and one of the four formatters we
// read, followed by its first field or its checksum.
SentenceType TypeOf(std::string_view body) {
    if (body.size() < 5 || !IsUpper(body[0]) || body[0] == 'P') return SentenceType::Other;
    if (!IsUpper(body[1]) && !IsDigit(body[1])) return SentenceType::Other;
    if (body.size() > 5 && body[5] != ',' && body[5] != '*') return SentenceType::Other;
    const std::string_view formatter = body.substr(2, 3);
    if (formatter == "GGA") return SentenceType::Gga;
    if (formatter == "RMC") return SentenceType::Rmc;
    if (formatter == "GNS") return SentenceType::Gns;
    if (formatter == "GLL") return SentenceType::Gll;
    return SentenceType::Other;
}

// The comma-separated fields of a sentence, the address being field 0. A
// field beyond the sentence reads as empty.
class Fields {
public:
    // More than any version of the four sentences has; the rest is not kept.
    static constexpr int kMostFields = 16;

    void Start(const char* data) {
        m_data = data;
        m_starts[0] = 0;
        m_count = 1;
        m_lastClosed = false;
    }
    // The byte at `at` is a comma.
    void AddComma(std::size_t at) {
        if (m_count < kMostFields) {
            m_ends[m_count - 1] = at;
            m_starts[m_count++] = at + 1;
        } else if (!m_lastClosed) {
            m_ends[m_count - 1] = at;
            m_lastClosed = true;
        }
    }
    void End(std::size_t at) {
        if (!m_lastClosed) m_ends[m_count - 1] = at;
    }
    int count() const { return m_count; }
    std::string_view operator[](int i) const {
        return i < m_count ? std::string_view(m_data + m_starts[i], m_ends[i] - m_starts[i]) : std::string_view{};
    }

private:
    const char* m_data = nullptr;
    std::size_t m_starts[kMostFields];
    std::size_t m_ends[kMostFields];
    int m_count = 0;
    bool m_lastClosed = false;
};

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// "digits[.digits]", the only form numbers take in the fields we read (no
// sign, no exponent, no "nan"), as the nearest double; nothing when out of
// form. Up to 15 digits the value is one division of two exact doubles, so
// correctly rounded (Clinger's fast path); longer numbers go to
// std::from_chars. Neither depends on the process locale.
std::optional<double> ReadDecimal(std::string_view text) {
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fractionDigits = 0;
    bool point = false;
    for (char c : text) {
        if (IsDigit(c)) {
            if (digits < 19) mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
            ++digits;
            fractionDigits += point;
        } else if (c == '.' && !point && digits > 0) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) return std::nullopt;
    if (digits <= 15) return static_cast<double>(mantissa) / kPowersOfTen[fractionDigits];
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return value;
}

int TwoDigits(std::string_view text) { return (text[0] - '0') * 10 + (text[1] - '0'); }

// "dddmm.mmmm" and its hemisphere letter, as signed degrees; nothing when the
// field is out of form or the angle beyond `limit`. Leading zeros of the
// degrees may be left out: the minutes are the last two whole digits.
std::optional<double> ReadAngle(std::string_view value, std::string_view hemisphere, double limit, char positive,
                                char negative) {
    if (hemisphere.size() != 1 || (hemisphere[0] != positive && hemisphere[0] != negative)) return std::nullopt;
    const std::size_t whole = std::min(value.find('.'), value.size());
    if (whole < 2 || whole > 5) return std::nullopt;
    int degrees = 0;
    for (std::size_t i = 0; i + 2 < whole; ++i) {
        if (!IsDigit(value[i])) return std::nullopt;
        degrees = degrees * 10 + (value[i] - '0');
    }
    const std::optional<double> minutes = ReadDecimal(value.substr(whole - 2));
    if (!minutes || *minutes >= 60.0) return std::nullopt;
    const double angle = degrees + *minutes / 60.0;
    if (angle > limit) return std::nullopt;
    if (angle == 0.0) return 0.0;  // no "-0" from a southern or western zero
    return hemisphere[0] == negative ? -angle : angle;
}

struct Position {
    double latitude = 0.0;
    double longitude = 0.0;
};

std::optional<Position> ReadPosition(const Fields& f, int first) {
    const auto latitude = ReadAngle(f[first], f[first + 1], 90.0, 'N', 'S');
    const auto longitude = ReadAngle(f[first + 2], f[first + 3], 180.0, 'E', 'W');
    if (!latitude || !longitude) return std::nullopt;
    return Position{*latitude, *longitude};
}

// The receiver leaves the position empty while it has no fix.
bool IsEmptyPosition(const Fields& f, int first) {
    for (int i = first; i < first + 4; ++i) {
        if (!f[i].empty()) return false;
    }
    return true;
}

// "hhmmss" or "hhmmss.ss...".
std::optional<UtcTime> ReadTimeOfDay(std::string_view text) {
    if (text.size() < 6 || (text.size() > 6 && text[6] != '.')) return std::nullopt;
    for (std::size_t i = 0; i < 6; ++i) {
        if (!IsDigit(text[i])) return std::nullopt;
    }
    const std::optional<double> second = ReadDecimal(text.substr(4));
    if (!second) return std::nullopt;
    UtcTime time;
    time.hour = TwoDigits(text.substr(0, 2));
    time.minute = TwoDigits(text.substr(2, 2));
    time.second = *second;
    if (time.hour > 23 || time.minute > 59 || time.second >= 61.0) return std::nullopt;
    return time;
}

// "ddmmyy". GNSS logs begin in 1980, so two-digit years from 80 are 19xx.
std::optional<CalendarDate> ReadDate(std::string_view text) {
    if (text.size() != 6) return std::nullopt;
    for (char c : text) {
        if (!IsDigit(c)) return std::nullopt;
    }
    const int yy = TwoDigits(text.substr(4, 2));
    CalendarDate date{yy < 80 ? 2000 + yy : 1900 + yy, TwoDigits(text.substr(2, 2)), TwoDigits(text.substr(0, 2))};
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > DaysInMonth(date.year, date.month)) {
        return std::nullopt;
    }
    return date;
}

CalendarDate NextDay(CalendarDate date) {
    if (++date.day > DaysInMonth(date.year, date.month)) {
        date.day = 1;
        if (++date.month > 12) {
            date.month = 1;
            ++date.year;
        }
    }
    return date;
}

double SecondsOfDay(const UtcTime& time) { return time.hour * 3600.0 + time.minute * 60.0 + time.second; }

bool SameTimeOfDay(const UtcTime& a, const UtcTime& b) {
    return a.hour == b.hour && a.minute == b.minute && a.second == b.second;
}

bool SameDate(const CalendarDate& a, const CalendarDate& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

// What one sentence of ours says.
struct Reading {
    enum class Verdict { Fix, NoFix, Unreadable } verdict = Verdict::Unreadable;
    Position position;
    std::optional<UtcTime> time;  // its date only from an RMC sentence
    FixQuality quality;           // from GGA and GNS sentences
};

Reading Unreadable() { return Reading{}; }

Reading NoFix(const std::optional<UtcTime>& time) { return Reading{Reading::Verdict::NoFix, {}, time, {}}; }

// The position of a sentence that claims a fix: no fix when it is empty,
// unreadable when it is out of form.
Reading FixAt(const Fields& f, int first, const std::optional<UtcTime>& time) {
    if (IsEmptyPosition(f, first)) return NoFix(time);
    const auto position = ReadPosition(f, first);
    if (!position) return Unreadable();
    return Reading{Reading::Verdict::Fix, *position, time, {}};
}

// A time field: empty (no time), or a time of day; nothing in `valid` when
// it is out of form.
std::optional<UtcTime> OptionalTime(std::string_view text, bool& valid) {
    if (text.empty()) return std::nullopt;
    const auto time = ReadTimeOfDay(text);
    valid = valid && time.has_value();
    return time;
}

// The satellites and the HDOP of a GGA or GNS sentence, where their fields
// hold a number; a field out of form says nothing, and takes nothing away
// from the position.
void ReadPrecision(const Fields& f, FixQuality& quality) {
    const std::string_view satellites = f[7];
    if (!satellites.empty() && satellites.size() <= 3 && satellites.find_first_not_of("0123456789") == std::string_view::npos) {
        quality.satellites = 0;
        for (const char c : satellites) quality.satellites = quality.satellites * 10 + (c - '0');
    }
    if (const auto hdop = ReadDecimal(f[8]); hdop && *hdop >= 0.0 && *hdop < 100.0) quality.hdop = *hdop;
}

// $--GGA,time,lat,N/S,lon,E/W,quality,satellites,hdop,altitude,M,geoid,M,age,station
Reading ReadGga(const Fields& f) {
    if (f.count() < 7) return Unreadable();
    bool valid = true;
    const auto time = OptionalTime(f[1], valid);
    const std::string_view quality = f[6];
    if (quality.empty() || quality.find_first_not_of("0123456789") != std::string_view::npos) {
        return Unreadable();
    }
    if (quality.find_first_not_of('0') == std::string_view::npos) return NoFix(time);
    if (!valid) return Unreadable();
    Reading reading = FixAt(f, 2, time);
    reading.quality.indicator = quality.size() == 1 ? quality[0] - '0' : 9;
    ReadPrecision(f, reading.quality);
    return reading;
}

// $--RMC,time,status,lat,N/S,lon,E/W,speed,course,date,variation,E/W[,mode[,navigational status]]
Reading ReadRmc(const Fields& f) {
    if (f.count() < 10) return Unreadable();
    bool valid = true;
    auto time = OptionalTime(f[1], valid);
    const std::string_view status = f[2];
    if (status == "V" || f[12] == "N") return NoFix(time);
    if (status != "A" || !valid) return Unreadable();
    if (time && !f[9].empty()) {
        time->date = ReadDate(f[9]);
        if (!time->date) return Unreadable();
    }
    return FixAt(f, 3, time);
}

// $--GNS,time,lat,N/S,lon,E/W,mode,satellites,hdop,altitude,geoid,age,station[,navigational status]
// The mode holds one character per constellation (GPS, GLONASS, Galileo, BDS, ...).
Reading ReadGns(const Fields& f) {
    if (f.count() < 7) return Unreadable();
    bool valid = true;
    const auto time = OptionalTime(f[1], valid);
    const std::string_view mode = f[6];
    if (mode.empty()) return Unreadable();
    if (mode.find_first_not_of('N') == std::string_view::npos) return NoFix(time);
    if (!valid) return Unreadable();
    Reading reading = FixAt(f, 2, time);
    // Estimated (dead reckoning) where every constellation that has a fix says so.
    reading.quality.indicator = mode.find_first_not_of("EN") == std::string_view::npos ? 6 : 1;
    ReadPrecision(f, reading.quality);
    return reading;
}

// $--GLL,lat,N/S,lon,E/W[,time,status[,mode]]: NMEA 1.5 wrote the position alone.
Reading ReadGll(const Fields& f) {
    if (f.count() < 5) return Unreadable();
    bool valid = true;
    const auto time = OptionalTime(f[5], valid);
    const std::string_view status = f[6];
    if (status == "V" || f[7] == "N") return NoFix(time);
    if (!(status.empty() || status == "A") || !valid) return Unreadable();
    return FixAt(f, 1, time);
}

// Gives sentences to the track as the framing finds them; keeps the date
// carried between RMC sentences and the time of the last no-fix count.
class NmeaLogReader {
public:
    explicit NmeaLogReader(LogTrack& track) : m_track(track) {}

    // Frames the bytes into sentences: a '$' starts one, a CR or LF ends it.
    void Feed(const char* bytes, std::size_t size) {
        const char* p = bytes;
        const char* const end = bytes + size;
        while (p < end) {
            if (!m_inSentence) {
                p = static_cast<const char*>(std::memchr(p, '$', end - p));
                if (p == nullptr) return;
                ++p;
                StartSentence();
                continue;
            }
            const char* q = p;
            while (q < end && *q != '\r' && *q != '\n' && *q != '$') ++q;
            Append(p, q);
            if (q == end) return;
            TakeSentence(*q == '$' ? SentenceEnd::Unterminated : SentenceEnd::LineEnd);
            if (*q == '$') StartSentence();
            p = q + 1;
        }
    }

    void Finish() {
        if (m_inSentence) TakeSentence(SentenceEnd::Unterminated);
    }

private:
    void StartSentence() {
        m_inSentence = true;
        m_length = 0;
        m_overlong = false;
    }

    void Append(const char* from, const char* to) {
        const std::size_t size = static_cast<std::size_t>(to - from);
        const std::size_t room = kSentenceCapacity - m_length;
        if (size > room) m_overlong = true;
        const std::size_t kept = size < room ? size : room;
        std::memcpy(m_sentence + m_length, from, kept);
        m_length += kept;
    }

    void TakeSentence(SentenceEnd ending) {
        m_inSentence = false;
        std::string_view body(m_sentence, m_length);
        const SentenceType type = TypeOf(body);
        if (type == SentenceType::Other) return;
        if (m_overlong) {
            ++m_track.skipped.unreadable;
            return;
        }
        while (!body.empty() && (body.back() == ' ' || body.back() == '\t')) body.remove_suffix(1);

        // One pass over the bytes before '*': their checksum, whether all of
        // them are printable ASCII as the standard wants, and the fields.
        unsigned char sum = 0;
        bool printable = true;
        Fields fields;
        fields.Start(body.data());
        std::size_t star = 0;
        for (; star < body.size() && body[star] != '*'; ++star) {
            const char c = body[star];
            sum ^= static_cast<unsigned char>(c);
            printable &= IsPrintable(c);
            if (c == ',') fields.AddComma(star);
        }
        fields.End(star);
        const bool hasStar = star < body.size();
        const bool hasChecksum =
            hasStar && star + 3 == body.size() && HexValue(body[star + 1]) >= 0 && HexValue(body[star + 2]) >= 0;
        // Without its line end, only a checksum shows that a sentence is whole.
        if ((hasStar && !hasChecksum) || (ending == SentenceEnd::Unterminated && !hasChecksum)) {
            ++m_track.skipped.unreadable;
            return;
        }
        if (hasChecksum && sum != HexValue(body[star + 1]) * 16 + HexValue(body[star + 2])) {
            ++m_track.skipped.badChecksums;
            return;
        }
        if (!printable) {
            ++m_track.skipped.unreadable;
            return;
        }

        Reading reading;
        switch (type) {
            case SentenceType::Gga:
                reading = ReadGga(fields);
                break;
            case SentenceType::Rmc:
                reading = ReadRmc(fields);
                break;
            case SentenceType::Gns:
                reading = ReadGns(fields);
                break;
            case SentenceType::Gll:
                reading = ReadGll(fields);
                break;
            case SentenceType::Other:
                return;
        }
        switch (reading.verdict) {
            case Reading::Verdict::Fix:
                AddFix(reading);
                break;
            case Reading::Verdict::NoFix:
                CountNoFix(reading.time);
                break;
            case Reading::Verdict::Unreadable:
                ++m_track.skipped.unreadable;
                break;
        }
    }

    // Several sentences of one fix time marked no fix are one fix left out.
    void CountNoFix(const std::optional<UtcTime>& time) {
        const bool sameAsLast = time && m_lastNoFixTime && SameTimeOfDay(*time, *m_lastNoFixTime);
        if (!sameAsLast) ++m_track.skipped.noFix;
        m_lastNoFixTime = time;
    }

    void AddFix(Reading& reading) {
        m_lastNoFixTime.reset();
        std::optional<UtcTime>& time = reading.time;
        if (time) DateTheTime(*time);
        if (!m_track.fixes.empty() && time && m_track.fixes.back().time) {
            UtcTime& last = *m_track.fixes.back().time;
            const bool datesAgree = !last.date || !time->date || SameDate(*last.date, *time->date);
            if (SameTimeOfDay(last, *time) && datesAgree) {
                if (!last.date) last.date = time->date;
                FixQuality& quality = m_track.fixes.back().quality;
                if (!quality.Said()) quality = reading.quality;
                return;
            }
        }
        m_track.fixes.push_back(LogFix{reading.position.latitude, reading.position.longitude, time, reading.quality});
    }

    // Takes the date of an RMC sentence, or gives an undated time the date
    // carried from the last one.
    void DateTheTime(UtcTime& time) {
        const double seconds = SecondsOfDay(time);
        if (time.date) {
            m_carriedDate = time.date;
        } else if (m_carriedDate) {
            if (seconds < m_carriedSeconds - kHalfDaySeconds) m_carriedDate = NextDay(*m_carriedDate);
            time.date = m_carriedDate;
        }
        m_carriedSeconds = seconds;
    }

    LogTrack& m_track;
    char m_sentence[kSentenceCapacity];  // the bytes after '$'
    std::size_t m_length = 0;
    bool m_inSentence = false;
    bool m_overlong = false;
    std::optional<CalendarDate> m_carriedDate;
    double m_carriedSeconds = 0.0;
    std::optional<UtcTime> m_lastNoFixTime;
};

bool IsAddressChar(char c) { return IsUpper(c) || IsDigit(c); }

}  // namespace

bool LooksLikeNmeaLog(std::string_view head) {
    for (std::size_t at = head.find('$'); at != std::string_view::npos; at = head.find('$', at + 1)) {
        // At a line's start, or after binary data (receivers' own messages
        // interleaved with the sentences), never inside a line of text.
        std::size_t before = at;
        while (before > 0 && (head[before - 1] == ' ' || head[before - 1] == '\t')) --before;
        if (before > 0 && IsPrintable(head[before - 1])) continue;
        const std::string_view address = head.substr(at + 1, 6);
        if (address.size() < 6 || !IsUpper(address[0]) || address[5] != ',') continue;
        bool isAddress = true;
        for (std::size_t i = 1; i < 5; ++i) isAddress = isAddress && IsAddressChar(address[i]);
        if (!isAddress) continue;
        std::size_t end = at;
        while (end < head.size() && head[end] != '\r' && head[end] != '\n' && IsPrintable(head[end])) ++end;
        if (end == head.size() || head[end] == '\r' || head[end] == '\n') return true;
    }
    return false;
}

void ReadNmeaLog(std::FILE* stream, LogTrack& track) {
    // As a fresh record, but a track read again keeps the room of its fixes.
    track.fixes.clear();
    track.closedOutline = false;
    track.skipped = LogSkips{};
    track.error.clear();
    NmeaLogReader reader(track);
    const std::unique_ptr<char[]> chunk(new char[kChunkSize]);
    std::size_t got = 0;
    while ((got = std::fread(chunk.get(), 1, kChunkSize, stream)) > 0) reader.Feed(chunk.get(), got);
    reader.Finish();
}

}  // namespace ostrel
