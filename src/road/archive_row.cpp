#include "archive_row.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "clock_time.hpp"
#include "measurement.hpp"
#include "track_simplification.hpp"

namespace ostrel {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double NumberOf(std::string_view text) {
    if (text.empty()) return kNaN;
    double value = kNaN;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return kNaN;
    return value;
}

// The first of the cells that holds a number.
double FirstNumber(const ArchiveRow& row, std::initializer_list<SummaryColumnIndex> columns) {
    for (const SummaryColumnIndex column : columns) {
        const double value = NumberOf(row.Cell(column));
        if (!std::isnan(value)) return value;
    }
    return kNaN;
}

std::string LowerFileName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

bool Digits(std::string_view text, std::size_t at, std::size_t count, int* value) {
    if (at + count > text.size()) return false;
    int v = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    *value = v;
    return true;
}

}  // namespace

bool ParseStamp(std::string_view text, std::int64_t* seconds, std::int32_t* day) {
    int year = 0, month = 0, mday = 0, hour = 0, minute = 0, second = 0;
    if (!Digits(text, 0, 4, &year) || text.size() < 19 || text[4] != '-' || !Digits(text, 5, 2, &month) ||
        text[7] != '-' || !Digits(text, 8, 2, &mday) || text[10] != 'T' || !Digits(text, 11, 2, &hour) ||
        text[13] != ':' || !Digits(text, 14, 2, &minute) || text[16] != ':' || !Digits(text, 17, 2, &second)) {
        return false;
    }
    if (month < 1 || month > 12 || mday < 1 || mday > 31 || hour > 23 || minute > 59 || second > 60) return false;
    std::size_t at = 19;
    if (at < text.size() && text[at] == '.') {  // fractions of a second are not sorted on
        ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    }
    int offsetMinutes = 0;
    if (at < text.size() && text[at] == 'Z' && at + 1 == text.size()) {
        offsetMinutes = 0;
    } else if (at + 6 == text.size() && (text[at] == '+' || text[at] == '-') && text[at + 3] == ':') {
        int oh = 0, om = 0;
        if (!Digits(text, at + 1, 2, &oh) || !Digits(text, at + 4, 2, &om) || oh > 23 || om > 59) return false;
        offsetMinutes = (text[at] == '-' ? -1 : 1) * (oh * 60 + om);
    } else if (at != text.size()) {
        return false;
    }
    const auto days = static_cast<std::int32_t>(DaysFromCivil(year, month, mday));
    *day = days;
    *seconds = static_cast<std::int64_t>(days) * 86400 + hour * 3600 + minute * 60 + second -
               static_cast<std::int64_t>(offsetMinutes) * 60;
    return true;
}

std::string KindShownAs(std::string_view kindName) {
    for (const MeasurementKindNames& kind : kMeasurementKinds) {
        if (kindName == kind.name) return kind.word;
    }
    return std::string(kindName);
}

std::vector<GeoPosition> SimplifiedRing(const std::vector<GeoPosition>& ring, std::size_t maxPoints) {
    if (ring.size() <= maxPoints) return ring;
    // A local plane about the first point is enough to choose which points
    // of a field a few kilometres across stand out on the map.
    constexpr double kMetresPerDegree = 111320.0;
    const double east = std::cos(ring.front().latitude * M_PI / 180.0) * kMetresPerDegree;
    std::vector<PlanePoint> plane;
    plane.reserve(ring.size());
    for (const GeoPosition& p : ring) {
        plane.push_back({(p.latitude - ring.front().latitude) * kMetresPerDegree,
                         (p.longitude - ring.front().longitude) * east});
    }
    const Simplification kept = SimplifyToCount(plane, maxPoints, TrackShape::Ring);
    std::vector<GeoPosition> out;
    out.reserve(kept.kept.size());
    for (const std::size_t i : kept.kept) out.push_back(ring[i]);
    return out;
}

ArchiveRow::ArchiveRow(const SummaryRecord& record) {
    std::size_t length = 0;
    for (const std::string& value : record.values) length += value.size() + 1;
    m_cells.reserve(length);
    for (std::size_t c = 0; c < kSummaryColumnCount; ++c) {
        m_starts[c] = static_cast<std::uint32_t>(m_cells.size());
        m_cells += record.values[c];
        m_cells += '\0';
    }
    m_starts[kSummaryColumnCount] = static_cast<std::uint32_t>(m_cells.size());

    areaKind = record.areaKind;
    const double trackNumber = NumberOf(Cell(kTrackColumn));
    if (trackNumber >= 1 && trackNumber <= 1e6) track = static_cast<int>(trackNumber);
    kind = std::string(Cell(kKindColumn));
    lowerName = LowerFileName(Cell(kFileColumn));
    areaM2 = FirstNumber(*this, {kFieldAreaM2Column, kAreaM2Column});
    areaMu = FirstNumber(*this, {kFieldAreaMuColumn, kAreaMuColumn});
    lengthM = areaKind ? FirstNumber(*this, {kFieldPerimeterColumn, kPerimeterColumn})
                       : FirstNumber(*this, {kTrackLengthColumn});
    vsDevice = NumberOf(Cell(kAreaVsDeviceColumn));
    edited = Cell(kEditedColumn) == "true";
    if (!ParseStamp(Cell(kStampColumn), &stampSeconds, &stampDay)) {
        stampSeconds = kNoStamp;
        stampDay = INT32_MIN;
    }
    const std::vector<GeoPosition>& shape = !record.parcel.empty() ? record.parcel : record.outline;
    if (shape.size() >= 3) ring = SimplifiedRing(shape, kArchiveRingPoints);
    const double latitude = NumberOf(Cell(kCentroidLatitudeColumn));
    const double longitude = NumberOf(Cell(kCentroidLongitudeColumn));
    if (!std::isnan(latitude) && !std::isnan(longitude)) {
        hasCentre = true;
        centre = {latitude, longitude};
    }
}

std::string_view ArchiveRow::Cell(SummaryColumnIndex column) const {
    if (m_cells.empty() || column >= kSummaryColumnCount) return {};
    return std::string_view(m_cells).substr(m_starts[column], m_starts[column + 1] - m_starts[column] - 1);
}

SummaryRecord ArchiveRow::Record() const {
    SummaryRecord record;
    for (std::size_t c = 0; c < kSummaryColumnCount; ++c) {
        record.values[c] = std::string(Cell(static_cast<SummaryColumnIndex>(c)));
    }
    record.areaKind = areaKind;
    return record;
}

}  // namespace ostrel
