// ReadMeasurementFile on arbitrary bytes. After every run the records must
// hold what the rest of the program relies on: at most 3600 points, each a
// finite position on Earth carrying the stamp's time key, every other slot
// zero, and one time (valid or none) for each point; a zero-terminated
// results text of at most 511 bytes that is the stamp line and the file's
// text lines (cut, if at all, on a whole GBK character) and that converts to
// well-formed UTF-8; every data-shaped piece either a point or counted as
// left out.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "clock_time.hpp"
#include "line_reader.hpp"
#include "loaded_measurement.hpp"
#include "measurement_reader.hpp"
#include "text_checks.hpp"

namespace {

using ostrel::LoadedMeasurement;
using ostrel::TrackPoint;

// What the results text would hold without its limit, and how many lines look
// like data lines: the file in pieces as fgets gives them into a 256-byte
// buffer, each piece up to its first NUL byte.
struct Expected {
    std::string text;
    int dataPieces = 0;
};

Expected Expect(const std::string& stampLine, const std::uint8_t* data, std::size_t size) {
    Expected expected{stampLine, 0};
    std::size_t at = 0;
    while (at < size) {
        std::size_t end = at;
        while (end < size && end - at < 255) {
            if (data[end++] == '\n') break;
        }
        const char* piece = reinterpret_cast<const char*>(data + at);
        const std::size_t length = strnlen(piece, end - at);
        const bool isDataLine =
            length >= 11 && piece[0] == '2' && piece[1] == '0' && piece[4] == '-' && piece[10] == ',';
        if (isDataLine) {
            ++expected.dataPieces;
        } else {
            expected.text.append(piece, length);
        }
        at = end;
    }
    return expected;
}

bool IsZero(const TrackPoint& p) { return p.longitude == 0.0 && p.latitude == 0.0 && p.timeKey == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One record for the whole run, as the program has: what an earlier input
    // left in it must not show through.
    static LoadedMeasurement* loaded = new LoadedMeasurement;
    // The stamp comes from the input too, within what a name can give.
    ostrel::MeasurementStamp stamp;
    if (size >= 2) {
        stamp.hour = data[0] % 100;
        stamp.second = data[1] % 100 - 9;  // %02d reads -9 .. 99
    }
    ostrel::BeginLoad(*loaded, "面积测量.nmea", ostrel::SourceFormat::DeviceFile, ostrel::MeasurementKind::Area, stamp);
    const ostrel::Measurement* m = &loaded->records;
    const std::string stampLine = m->results.bytes;

    ostrel::LineReader lines(std::string_view(reinterpret_cast<const char*>(data), size));
    ostrel::ReadMeasurementFile(lines, *loaded);
    OSTREL_REQUIRE(loaded->IsLoaded());

    const ostrel::TrackTable& table = m->table;
    const Expected expected = Expect(stampLine, data, size);
    OSTREL_REQUIRE(table.count >= 0 && table.count <= ostrel::kTrackCapacity);
    const ostrel::LeftOut& out = loaded->leftOut;
    OSTREL_REQUIRE(table.count + out.unreadable + out.offEarth + out.beyondTable == expected.dataPieces);
    OSTREL_REQUIRE(loaded->pointTimes.size() == static_cast<std::size_t>(table.count));
    for (const auto& time : loaded->pointTimes) OSTREL_REQUIRE(!time || ostrel::IsValidDateTime(*time));
    const std::int32_t timeKey = m->stamp.hour * 10000 + m->stamp.minute * 100 + m->stamp.second;
    for (int i = 0; i < table.count; ++i) {
        const TrackPoint& p = table.points[i];
        OSTREL_REQUIRE(std::isfinite(p.latitude) && std::isfinite(p.longitude));
        OSTREL_REQUIRE(p.latitude >= -90.0 && p.latitude <= 90.0);
        OSTREL_REQUIRE(p.longitude >= -180.0 && p.longitude <= 180.0);
        OSTREL_REQUIRE(p.timeKey == timeKey);
    }
    for (int i = table.count; i < ostrel::kTrackCapacity; ++i) OSTREL_REQUIRE(IsZero(table.points[i]));

    const std::size_t length = strnlen(m->results.bytes, ostrel::kResultsTextSize);
    OSTREL_REQUIRE(length <= static_cast<std::size_t>(ostrel::kResultsTextSize - 1));
    const std::string results(m->results.bytes, length);
    if (expected.text.size() < static_cast<std::size_t>(ostrel::kResultsTextSize - 1)) {
        OSTREL_REQUIRE(results == expected.text);
    } else {
        // At the limit: the text is full but for at most the one byte of a
        // double-byte character that did not fit, and no lead byte is left
        // without its trail byte.
        OSTREL_REQUIRE(length >= static_cast<std::size_t>(ostrel::kResultsTextSize - 2));
        OSTREL_REQUIRE(results.compare(0, ostrel::kResultsTextSize - 2, expected.text, 0,
                                       ostrel::kResultsTextSize - 2) == 0);
        OSTREL_REQUIRE(!ostrel::testing::EndsInLoneGbkLeadByte(results));
    }
    OSTREL_REQUIRE(ostrel::testing::IsValidUtf8(ostrel::ResultsTextAsUtf8(m->results)));
    return 0;
}
