// ReadOgrLog: GPX, KML and GeoJSON through GDAL/OGR.
#include "ogr_log.hpp"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_http.h>
#include <cpl_string.h>
#include <gdal_priv.h>
#include <ogr_core.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>
#include <unistd.h>
#include <cpl_vsi.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kml_tracks.hpp"

namespace ostrel {
namespace {

// The GDAL driver of each format. LIBKML, not GDAL's plain KML driver: only
// LIBKML reads gx:Track and Placemarks in nested Folders.
const char* DriverOf(SourceFormat format) {
    switch (format) {
        case SourceFormat::Gpx: return "GPX";
        case SourceFormat::Kml: return "LIBKML";
        case SourceFormat::GeoJson: return "GeoJSON";
        default: return nullptr;
    }
}

// GDAL's drivers, registered once for the process. PROJ's own network
// access (grids fetched from its CDN when PROJ_NETWORK=ON) is turned off for
// the process here too: PROJ takes it as a process-wide setting only, and
// converting a GeoJSON file's coordinate system must not reach the network.
void PrepareGdal() {
    static std::once_flag once;
    std::call_once(once, [] {
        GDALAllRegister();
        OSRSetPROJEnableNetwork(FALSE);
    });
}

// GDAL settings for the calling thread while a log is read; the thread's
// earlier settings come back afterwards. Thread-local settings win over the
// process's and the environment's, so a user's GDAL environment cannot turn
// these off.
class ReadingSettings {
public:
    ReadingSettings() {
        for (const auto& [key, value] : kSettings) {
            const char* previous = CPLGetThreadLocalConfigOption(key, nullptr);
            previous_.emplace_back(previous != nullptr, previous != nullptr ? previous : "");
            CPLSetThreadLocalConfigOption(key, value);
        }
    }
    ~ReadingSettings() {
        for (std::size_t i = 0; i < std::size(kSettings); ++i) {
            CPLSetThreadLocalConfigOption(kSettings[i].first,
                                          previous_[i].first ? previous_[i].second.c_str() : nullptr);
        }
    }
    ReadingSettings(const ReadingSettings&) = delete;
    ReadingSettings& operator=(const ReadingSettings&) = delete;

private:
    static constexpr std::pair<const char*, const char*> kSettings[] = {
        // GDAL would list the folder of the name it opens (/proc/self/fd)
        // in search of side files; the log is the one file it may look at.
        {"GDAL_DISABLE_READDIR_ON_OPEN", "EMPTY_DIR"},
        // A style a KML document names outside itself (styleUrl= a path or
        // a URL) is neither read nor fetched.
        {"LIBKML_EXTERNAL_STYLE", "NO"},
    };
    std::vector<std::pair<bool, std::string>> previous_;
};

// Refuses every HTTP request GDAL makes on the calling thread while it
// lives. A GeoJSON file of the 2008 specification may name its coordinate
// system by a link ("crs": {"type": "link", ...}), which GDAL would fetch.
class NoNetwork {
public:
    NoNetwork() { CPLHTTPPushFetchCallback(Refuse, this); }
    ~NoNetwork() { CPLHTTPPopFetchCallback(); }
    NoNetwork(const NoNetwork&) = delete;
    NoNetwork& operator=(const NoNetwork&) = delete;

    // The first address GDAL asked for, or empty.
    const std::string& refused() const { return refused_; }

private:
    static CPLHTTPResult* Refuse(const char* url, CSLConstList, GDALProgressFunc, void*, CPLHTTPFetchWriteFunc, void*,
                                 void* self) {
        auto& refused = static_cast<NoNetwork*>(self)->refused_;
        if (refused.empty()) refused = url;
        auto* result = static_cast<CPLHTTPResult*>(CPLCalloc(1, sizeof(CPLHTTPResult)));
        result->nStatus = 1;
        result->pszErrBuf = CPLStrdup("no network access while reading a log");
        return result;
    }

    std::string refused_;
};

// Catches GDAL's messages on the calling thread while it lives: nothing is
// printed, and the failures become the track's error.
class GdalMessages {
public:
    GdalMessages() { CPLPushErrorHandlerEx(Catch, this); }
    ~GdalMessages() { CPLPopErrorHandler(); }
    GdalMessages(const GdalMessages&) = delete;
    GdalMessages& operator=(const GdalMessages&) = delete;

    bool failed() const { return !failures_.empty(); }

    // The failures in order (the parser's own message, with its line, comes
    // first; GDAL's summary after it), with GDAL's name for the file
    // replaced by "file".
    std::string Text(const std::string& gdalPath) const {
        std::string text;
        for (const std::string& failure : failures_) {
            if (!text.empty()) text += "; ";
            text += failure;
        }
        for (std::size_t at = text.find(gdalPath); at != std::string::npos; at = text.find(gdalPath, at)) {
            text.replace(at, gdalPath.size(), "file");
        }
        return text;
    }

private:
    static constexpr std::size_t kMaxFailures = 4;

    static void CPL_STDCALL Catch(CPLErr level, CPLErrorNum, const char* message) {
        auto* self = static_cast<GdalMessages*>(CPLGetErrorHandlerUserData());
        if (level < CE_Failure || self->failures_.size() >= kMaxFailures) return;
        if (!self->failures_.empty() && self->failures_.back() == message) return;
        self->failures_.emplace_back(message);
    }

    std::vector<std::string> failures_;
};

// The line and column (both from 1) of a byte offset into the file on `fd`.
std::pair<long, long> LineAndColumnAt(int fd, long offset) {
    long line = 1;
    long column = 1;
    char buffer[4096];
    for (long at = 0; at < offset;) {
        const ssize_t got = pread(fd, buffer, static_cast<std::size_t>(std::min<long>(sizeof buffer, offset - at)), at);
        if (got <= 0) break;
        for (ssize_t i = 0; i < got; ++i) {
            column = buffer[i] == '\n' ? 1 : column + 1;
            line += buffer[i] == '\n';
        }
        at += got;
    }
    return {line, column};
}

// GDAL's GeoJSON driver words json-c's errors with a byte offset, and json-c
// calls a text that ends too early "continue"; the user gets the line and
// column, and words that say what happened.
std::string PlaceJsonErrors(std::string text, int fd) {
    static constexpr std::string_view kEndsEarly = "JSON parsing error: continue";
    if (const std::size_t at = text.find(kEndsEarly); at != std::string::npos) {
        text.replace(at, kEndsEarly.size(), "JSON parsing error: the text ends too early");
    }
    static constexpr std::string_view kOffset = "(at offset ";
    for (std::size_t at = text.find(kOffset); at != std::string::npos; at = text.find(kOffset, at + 1)) {
        const std::size_t digits = at + kOffset.size();
        const std::size_t close = text.find(')', digits);
        if (close == std::string::npos) break;
        long offset = 0;
        const auto [end, error] = std::from_chars(text.data() + digits, text.data() + close, offset);
        if (error != std::errc() || end != text.data() + close) continue;
        const auto [line, column] = LineAndColumnAt(fd, offset);
        text.replace(at, close + 1 - at, "(at line " + std::to_string(line) + ", column " + std::to_string(column) + ")");
    }
    return text;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's
// civil-from-days algorithms).
long DaysFromCivil(int year, int month, int day) {
    year -= month <= 2;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yearOfEra = year - era * 400;
    const long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CalendarDate CivilFromDays(long days) {
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = days - era * 146097;
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
    return CalendarDate{year, month, day};
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// GDAL's date and time (its zone flag: 0 unknown, 1 local, 100 UTC, 100 + n
// for n quarter hours east of UTC) in UTC. None for a time out of range.
std::optional<UtcTime> UtcFromOgr(const OGRField& field) {
    const auto& d = field.Date;
    const double second = d.Second;
    if (d.Year < 0 || d.Year > 9999 || d.Month < 1 || d.Month > 12 || d.Day < 1 ||
        d.Day > DaysInMonth(d.Year, d.Month) || d.Hour > 23 || d.Minute > 59 || !(second >= 0.0 && second < 61.0)) {
        return std::nullopt;
    }
    // Zones are whole quarter hours, so seconds never carry into minutes.
    const int offsetMinutes = d.TZFlag > 1 ? (d.TZFlag - 100) * 15 : 0;
    const int minuteOfDay = d.Hour * 60 + d.Minute - offsetMinutes;
    const int dayShift = minuteOfDay >= 0 ? minuteOfDay / 1440 : -((1439 - minuteOfDay) / 1440);
    const int utcMinuteOfDay = minuteOfDay - dayShift * 1440;

    UtcTime time;
    time.date = dayShift == 0 ? CalendarDate{d.Year, d.Month, d.Day}
                              : CivilFromDays(DaysFromCivil(d.Year, d.Month, d.Day) + dayShift);
    time.hour = utcMinuteOfDay / 60;
    time.minute = utcMinuteOfDay % 60;
    // GDAL keeps seconds as a float; to the millisecond they are as written.
    const double rounded = std::round(second * 1000.0) / 1000.0;
    time.second = rounded < 61.0 ? rounded : second;
    return time;
}

std::optional<UtcTime> UtcFromText(const std::string& text) {
    OGRField field;
    if (!OGRParseDate(text.c_str(), &field, 0)) return std::nullopt;
    return UtcFromOgr(field);
}

bool IsOnEarth(double latitude, double longitude) {
    return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90.0 &&
           std::fabs(longitude) <= 180.0;
}

// The positions of a line or ring, in WGS 84 longitude and latitude.
class Positions {
public:
    // Converted with `conversion` where it is given; a position it cannot
    // convert becomes NaN, and so unreadable. PROJ's complaints about such
    // positions are no failure of the file: they are kept from GDAL's
    // messages.
    void Take(const OGRSimpleCurve& curve, int count, OGRCoordinateTransformation* conversion) {
        longitudes_.resize(static_cast<std::size_t>(count));
        latitudes_.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            longitudes_[i] = curve.getX(i);
            latitudes_[i] = curve.getY(i);
        }
        if (conversion == nullptr || count == 0) return;
        converted_.assign(static_cast<std::size_t>(count), FALSE);
        CPLErrorHandlerPusher quiet(CPLQuietErrorHandler);
        CPLErrorStateBackuper lastError;
        conversion->Transform(count, longitudes_.data(), latitudes_.data(), nullptr, converted_.data());
        for (int i = 0; i < count; ++i) {
            if (!converted_[i]) longitudes_[i] = latitudes_[i] = std::nan("");
        }
    }

    std::size_t size() const { return longitudes_.size(); }
    double longitude(std::size_t i) const { return longitudes_[i]; }
    double latitude(std::size_t i) const { return latitudes_[i]; }

private:
    std::vector<double> longitudes_;
    std::vector<double> latitudes_;
    std::vector<int> converted_;
};

// The fixes of every line, and the first polygon's outer ring in case the
// file holds no line.
class TrackCollector {
public:
    // The conversion to WGS 84 of the positions that follow, or none.
    void ConvertWith(OGRCoordinateTransformation* conversion) { conversion_ = conversion; }

    // A GPX route or track point: it follows the earlier ones.
    void AddPoint(double longitude, double latitude, std::optional<UtcTime> time) {
        haveLine_ = true;
        Add(lineFixes_, lineUnreadable_, longitude, latitude, std::move(time));
    }

    // A KML or GeoJSON line, with the times of its positions where it has
    // them. A line with the same positions as an earlier one is taken once:
    // KML writers give a track both as gx:Track and as LineString for older
    // viewers, and walking it twice would double every figure.
    void AddLine(const OGRLineString& line, const std::vector<std::optional<UtcTime>>* times) {
        haveLine_ = true;
        positions_.Take(line, line.getNumPoints(), conversion_);
        scratch_.clear();
        int unreadable = 0;
        for (std::size_t i = 0; i < positions_.size(); ++i) {
            Add(scratch_, unreadable, positions_.longitude(i), positions_.latitude(i),
                times != nullptr ? (*times)[i] : std::nullopt);
        }
        const std::size_t key = PositionsKey(scratch_.begin(), scratch_.end());
        const auto [first, last] = lines_.equal_range(key);
        for (auto earlier = first; earlier != last; ++earlier) {
            const auto begin = lineFixes_.begin() + static_cast<std::ptrdiff_t>(earlier->second.first);
            if (earlier->second.second == scratch_.size() && SamePositions(begin, scratch_)) {
                // The repeat may carry the times the first one lacked.
                for (std::size_t i = 0; i < scratch_.size(); ++i) {
                    if (!begin[i].time) begin[i].time = scratch_[i].time;
                }
                return;
            }
        }
        lines_.emplace(key, std::make_pair(lineFixes_.size(), scratch_.size()));
        lineFixes_.insert(lineFixes_.end(), scratch_.begin(), scratch_.end());
        lineUnreadable_ += unreadable;
    }

    void AddPolygon(const OGRPolygon& polygon) {
        const OGRLinearRing* ring = polygon.getExteriorRing();
        if (haveOutline_ || ring == nullptr || ring->getNumPoints() == 0) return;
        haveOutline_ = true;
        int count = ring->getNumPoints();
        if (count > 1 && ring->getX(0) == ring->getX(count - 1) && ring->getY(0) == ring->getY(count - 1)) --count;
        positions_.Take(*ring, count, conversion_);
        for (std::size_t i = 0; i < positions_.size(); ++i) {
            Add(outline_, outlineUnreadable_, positions_.longitude(i), positions_.latitude(i), std::nullopt);
        }
    }

    void MoveTo(LogTrack& track) {
        if (haveLine_) {
            track.fixes = std::move(lineFixes_);
            track.skipped.unreadable += lineUnreadable_;
        } else if (haveOutline_) {
            track.fixes = std::move(outline_);
            track.skipped.unreadable += outlineUnreadable_;
            track.closedOutline = true;
        }
    }

private:
    using Fixes = std::vector<LogFix>;

    static void Add(Fixes& fixes, int& unreadable, double longitude, double latitude, std::optional<UtcTime> time) {
        if (!IsOnEarth(latitude, longitude)) {
            ++unreadable;
            return;
        }
        fixes.push_back(LogFix{latitude, longitude, std::move(time)});
    }

    static std::size_t PositionsKey(Fixes::const_iterator begin, Fixes::const_iterator end) {
        std::size_t key = static_cast<std::size_t>(end - begin);
        for (auto fix = begin; fix != end; ++fix) {
            key = key * 1000003u ^ std::hash<double>()(fix->latitude);
            key = key * 1000003u ^ std::hash<double>()(fix->longitude);
        }
        return key;
    }

    static bool SamePositions(Fixes::const_iterator begin, const Fixes& fixes) {
        for (const LogFix& fix : fixes) {
            if (begin->latitude != fix.latitude || begin->longitude != fix.longitude) return false;
            ++begin;
        }
        return true;
    }

    OGRCoordinateTransformation* conversion_ = nullptr;
    Positions positions_;
    Fixes lineFixes_;
    int lineUnreadable_ = 0;
    bool haveLine_ = false;
    // Each line taken so far: the key of its positions -> (first fix, count).
    std::unordered_multimap<std::size_t, std::pair<std::size_t, std::size_t>> lines_;
    Fixes scratch_;
    Fixes outline_;
    int outlineUnreadable_ = 0;
    bool haveOutline_ = false;
};

// The times of a KML line that came from a gx:Track: those of the scanned
// track with the same positions. GDAL gives no sign of which LineStrings were
// gx:Tracks, so the positions decide; each scanned track serves once.
class KmlTrackTimes {
public:
    explicit KmlTrackTimes(std::vector<KmlTrack> scanned) {
        for (KmlTrack& scannedTrack : scanned) {
            if (scannedTrack.whens.empty() || scannedTrack.whens.size() != scannedTrack.longitudes.size()) continue;
            Track track;
            for (const std::string& when : scannedTrack.whens) track.times.push_back(UtcFromText(when));
            track.positions = std::move(scannedTrack);
            tracks_.push_back(std::move(track));
        }
    }

    const std::vector<std::optional<UtcTime>>* For(const OGRLineString& line) {
        for (Track& track : tracks_) {
            if (!track.used && SamePositions(track.positions, line)) {
                track.used = true;
                return &track.times;
            }
        }
        return nullptr;
    }

private:
    struct Track {
        KmlTrack positions;
        std::vector<std::optional<UtcTime>> times;
        bool used = false;
    };

    static bool SamePositions(const KmlTrack& track, const OGRLineString& line) {
        // Both sides read the same decimal text; the tolerance only allows for
        // a parser that does not round correctly.
        constexpr double kTolerance = 1e-9;
        if (track.longitudes.size() != static_cast<std::size_t>(line.getNumPoints())) return false;
        for (int i = 0; i < line.getNumPoints(); ++i) {
            if (!(std::fabs(track.longitudes[i] - line.getX(i)) <= kTolerance &&
                  std::fabs(track.latitudes[i] - line.getY(i)) <= kTolerance)) {
                return false;
            }
        }
        return true;
    }

    std::vector<Track> tracks_;
};

// Bytes that GDAL reads as a file of its in-memory file system while the
// object lives, under a name no other reading shares.
class MemoryFile {
public:
    explicit MemoryFile(std::string bytes) : bytes_(std::move(bytes)) {
        static std::atomic<unsigned long> counter{0};
        path_ = "/vsimem/ostrel-log-" + std::to_string(++counter);
        VSIFCloseL(VSIFileFromMemBuffer(path_.c_str(), reinterpret_cast<GByte*>(bytes_.data()),
                                        static_cast<vsi_l_offset>(bytes_.size()), FALSE));
    }
    ~MemoryFile() { VSIUnlink(path_.c_str()); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string bytes_;
    std::string path_;
};

void CollectGeometry(const OGRGeometry& geometry, TrackCollector& collector, KmlTrackTimes* kmlTimes) {
    switch (wkbFlatten(geometry.getGeometryType())) {
        case wkbLineString: {
            const OGRLineString& line = *geometry.toLineString();
            collector.AddLine(line, kmlTimes != nullptr ? kmlTimes->For(line) : nullptr);
            break;
        }
        case wkbPolygon:
            collector.AddPolygon(*geometry.toPolygon());
            break;
        case wkbMultiLineString:
        case wkbMultiPolygon:
        case wkbGeometryCollection:
            for (const OGRGeometry* part : *geometry.toGeometryCollection()) {
                CollectGeometry(*part, collector, kmlTimes);
            }
            break;
        default:  // points and anything else are no part of a track
            break;
    }
}

// Whether the bytes `word` occur anywhere in the file on `fd`.
bool FileContains(int fd, std::string_view word) {
    constexpr std::size_t kChunk = 256 * 1024;
    std::vector<char> buffer(kChunk + word.size());
    std::size_t kept = 0;  // the end of the previous chunk, for a word across chunks
    for (off_t offset = 0;;) {
        const ssize_t got = pread(fd, buffer.data() + kept, kChunk, offset);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        offset += got;
        const std::size_t size = kept + static_cast<std::size_t>(got);
        if (memmem(buffer.data(), size, word.data(), word.size()) != nullptr) return true;
        kept = std::min(size, word.size() - 1);
        std::memmove(buffer.data(), buffer.data() + size - kept, kept);
    }
}

// GPX: routes, then tracks, point by point for the times. GDAL gives each
// route point and track point as a feature of its own layer, in file order.
// Each layer is a pass over the whole file, so the route points are only
// asked for when the file holds the word "rtept" (markup is never hidden:
// external entities are not read).
void CollectGpx(GDALDataset& dataset, int fd, TrackCollector& collector) {
    for (const char* layerName : {"route_points", "track_points"}) {
        if (std::string_view(layerName) == "route_points" && !FileContains(fd, "rtept")) continue;
        OGRLayer* layer = dataset.GetLayerByName(layerName);
        if (layer == nullptr) continue;
        const int timeField = layer->GetLayerDefn()->GetFieldIndex("time");
        for (const auto& feature : *layer) {
            const OGRGeometry* geometry = feature->GetGeometryRef();
            if (geometry == nullptr || wkbFlatten(geometry->getGeometryType()) != wkbPoint) continue;
            const OGRPoint& point = *geometry->toPoint();
            std::optional<UtcTime> time;
            if (timeField >= 0 && feature->IsFieldSetAndNotNull(timeField)) {
                time = UtcFromOgr(*feature->GetRawFieldRef(timeField));
            }
            collector.AddPoint(point.getX(), point.getY(), std::move(time));
        }
    }
}

// The conversion of a layer's positions to WGS 84 longitude and latitude,
// or none where they are that already (KML and GPX always; GeoJSON unless it
// names another coordinate system, as files of its 2008 specification may).
// False, with the reason, when GDAL and PROJ cannot convert them.
bool ConversionToWgs84(OGRLayer& layer, std::unique_ptr<OGRCoordinateTransformation>& conversion,
                       std::string& error) {
    conversion.reset();
    const OGRSpatialReference* source = layer.GetSpatialRef();
    if (source == nullptr) return true;
    OGRSpatialReference wgs84;
    wgs84.SetWellKnownGeogCS("WGS84");
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    if (source->IsSame(&wgs84)) return true;
    conversion.reset(OGRCreateCoordinateTransformation(source, &wgs84));
    if (conversion != nullptr) return true;
    const char* name = source->GetName();
    error = std::string("cannot convert positions from the coordinate system ") + (name != nullptr ? name : "named") +
            " to WGS 84";
    return false;
}

// Every layer's features in order. False, with the reason, when a layer's
// positions cannot be converted to WGS 84.
bool CollectFeatures(GDALDataset& dataset, TrackCollector& collector, KmlTrackTimes* kmlTimes, std::string& error) {
    for (OGRLayer* layer : dataset.GetLayers()) {
        std::unique_ptr<OGRCoordinateTransformation> conversion;
        if (!ConversionToWgs84(*layer, conversion, error)) return false;
        collector.ConvertWith(conversion.get());
        for (const auto& feature : *layer) {
            if (const OGRGeometry* geometry = feature->GetGeometryRef()) CollectGeometry(*geometry, collector, kmlTimes);
        }
        collector.ConvertWith(nullptr);
    }
    return true;
}

}  // namespace

void ReadOgrLog(int fd, SourceFormat format, LogTrack& track) {
    track = LogTrack{};
    const char* driver = DriverOf(format);
    if (driver == nullptr) {
        track.error = std::string("not a format read through GDAL: ") + SourceFormatTitle(format);
        return;
    }
    PrepareGdal();
    GdalMessages messages;
    ReadingSettings settings;
    NoNetwork noNetwork;
    // Some of GDAL's parsing follows the C library's locale: under a decimal
    // comma the GPX driver reads "08:00:00.5" as 08:00:00. This thread reads
    // numbers the C way while it reads the log; other threads are untouched.
    CPLThreadLocaleC numbersTheCWay;

    // The open descriptor, not the user's path: GDAL reads the very file the
    // caller checked, even if the path has changed since.
    std::string gdalPath = "/proc/self/fd/" + std::to_string(fd);
    std::vector<KmlTrack> kmlTracks;
    std::optional<MemoryFile> paddedKml;
    if (format == SourceFormat::Kml) {
        KmlTrackScan scan = ScanKmlTracks(fd);
        if (!scan.error.empty()) {
            track.error = std::move(scan.error);
            return;
        }
        if (std::any_of(scan.tracks.begin(), scan.tracks.end(), [](const KmlTrack& t) { return t.NeedsPadding(); })) {
            std::string error;
            std::string padded = PadKmlTracks(fd, scan, error);
            if (!error.empty()) {
                track.error = std::move(error);
                return;
            }
            paddedKml.emplace(std::move(padded));
            gdalPath = paddedKml->path();
        }
        kmlTracks = std::move(scan.tracks);
    }

    // GDAL's failures as the user reads them.
    const auto failure = [&] {
        std::string text = messages.failed() ? messages.Text(gdalPath)
                                             : std::string("GDAL could not open the file as ") + SourceFormatTitle(format);
        if (format == SourceFormat::GeoJson) text = PlaceJsonErrors(std::move(text), fd);
        if (!noNetwork.refused().empty()) text = "the file needs " + noNetwork.refused() + ", which is not fetched: " + text;
        return text;
    };

    const char* const drivers[] = {driver, nullptr};
    TrackCollector collector;
    {
        GDALDatasetUniquePtr dataset(GDALDataset::Open(
            gdalPath.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR, drivers, nullptr, nullptr));
        if (dataset == nullptr) {
            track.error = failure();
            return;
        }
        if (format == SourceFormat::Gpx) {
            CollectGpx(*dataset, fd, collector);
        } else {
            KmlTrackTimes kmlTimes(std::move(kmlTracks));
            std::string error;
            if (!CollectFeatures(*dataset, collector, format == SourceFormat::Kml ? &kmlTimes : nullptr, error)) {
                track.error = std::move(error);
                return;
            }
        }
    }
    if (messages.failed()) {
        track.error = failure();
        return;
    }
    collector.MoveTo(track);
}

}  // namespace ostrel
