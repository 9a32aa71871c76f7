// LoadMeasurement on the logs of other receivers: told by content whatever
// their name, their kind, their stamp and times on the desktop's clock, the
// simplified copy the map and the plot take, and a value reused for load
// after load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "file_helpers.hpp"
#include "load_measurement.hpp"
#include "log_measurement.hpp"
#include "sample_files.hpp"

namespace ostrel {
namespace {

using testing::TemporaryFolder;

// A GGA sentence of a fix (quality 1) at a time of day, without checksum.
std::string Gga(const char* time, const char* latitude, const char* longitude) {
    return std::string("$GPGGA,") + time + "," + latitude + ",N," + longitude + ",E,1,08,1.0,20.0,M,0.0,M,,\r\n";
}

std::string Rmc(const char* time, const char* latitude, const char* longitude, const char* date) {
    return std::string("$GPRMC,") + time + ",A," + latitude + ",N," + longitude + ",E,0.0,0.0," + date + ",,,A\r\n";
}

const std::string kNmea = Gga("080000.00", "3030.0000", "11418.0000") + Gga("080001.00", "3030.0010", "11418.0020");
const std::string kGpx = R"(<?xml version="1.0"?>
<gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1"><trk><trkseg>
<trkpt lat="30.5" lon="114.3"/><trkpt lat="30.501" lon="114.302"/></trkseg></trk></gpx>
)";
const std::string kKml = R"(<kml xmlns="http://www.opengis.net/kml/2.2"><Placemark><LineString>
<coordinates>114.3,30.5 114.302,30.501</coordinates></LineString></Placemark></kml>
)";
const std::string kGeoJson = R"({"type": "LineString", "coordinates": [[114.3, 30.5], [114.302, 30.501]]})";

// The desktop's time zone for one test, back as it was afterwards.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) m_previous = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (m_previous) {
            setenv("TZ", m_previous->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> m_previous;
};

std::vector<std::string> IsoTimes(const LoadedMeasurement& m) {
    std::vector<std::string> times;
    for (const std::optional<LocalDateTime>& time : m.pointTimes) {
        times.push_back(time ? FormatIso8601(*time, m.utcOffsetMinutes).value_or("?") : "-");
    }
    return times;
}

// The first line of the results text, without its line end.
std::string StampLine(const LoadedMeasurement& m) {
    const std::string results = ResultsTextAsUtf8(m.records.results);
    return results.substr(0, results.find("\r\n"));
}

TEST(ForeignLogLoading, ALogIsToldByItsContentWhateverItsName) {
    TemporaryFolder folder;
    struct {
        const char* name;
        const std::string& content;
        SourceFormat format;
    } const cases[] = {
        {"track.txt", kNmea, SourceFormat::Nmea0183},
        {"GPSLOG", kNmea, SourceFormat::Nmea0183},
        // ".nmea" and a kind word, but no "测量": no device file's name.
        {"面积2015年04月09日20时25分00秒.nmea", kNmea, SourceFormat::Nmea0183},
        {"walk.xml", kGpx, SourceFormat::Gpx},
        {"walk.txt", kKml, SourceFormat::Kml},
        {"walk.json", kGeoJson, SourceFormat::GeoJson},
        {"walk.gpx", kGeoJson, SourceFormat::GeoJson},  // the extension says otherwise
    };
    auto m = std::make_unique<LoadedMeasurement>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Write(c.name, c.content);
        MeasurementPlan plan = PlanMeasurement(path);
        ASSERT_TRUE(plan.HoldsMeasurement()) << DescribeLoadFailure(plan.failure);
        EXPECT_EQ(plan.format, c.format) << "told from the first bytes, before the read";
        EXPECT_GE(plan.file.Descriptor(), 0) << "the read goes on with the file the plan opened";
        const LoadState state = ReadMeasurement(plan, *m);
        EXPECT_EQ(state.status, LoadStatus::Loaded) << DescribeLoadFailure(state);
        EXPECT_EQ(m->format, c.format);
        EXPECT_EQ(m->path, path);
        EXPECT_EQ(m->kind, MeasurementKind::Distance);
        EXPECT_FALSE(m->vehicleMap);
        EXPECT_EQ(m->records.table.count, 2);
        EXPECT_TRUE(m->logPoints.empty()) << "every point is in the table";
        EXPECT_EQ(m->AllPoints().size(), 2u);
    }
}

// A device file's name takes the device's road whatever the file holds: the
// sentences of a log are text lines there.
TEST(ForeignLogLoading, ADeviceFilesNameKeepsTheDevicesRoad) {
    TemporaryFolder folder;
    auto m = std::make_unique<LoadedMeasurement>();
    const std::string path = folder.Write("面积测量2015年04月09日20时25分00秒.nmea", kNmea);
    ASSERT_EQ(LoadMeasurement(path, *m).status, LoadStatus::Loaded);
    EXPECT_EQ(m->format, SourceFormat::DeviceFile);
    EXPECT_EQ(m->kind, MeasurementKind::Area);
    EXPECT_EQ(m->records.table.count, 0);
    EXPECT_EQ(ResultsTextAsUtf8(m->records.results), "时间: 2015-04-09 20:25:00\r\n" + kNmea);
}

// Near Wuhan: 1e-5 degrees is 1.11 m north and 0.96 m east.
std::vector<TrackPoint> Track(const std::vector<std::pair<double, double>>& metresEastNorth) {
    std::vector<TrackPoint> points;
    for (const auto& [east, north] : metresEastNorth) {
        points.push_back(TrackPoint{114.3 + east / 96000.0, 30.5 + north / 110850.0, 0});
    }
    return points;
}

TEST(ForeignLogLoading, AnAreaIsAPolygonOrATrackThatEndsWhereItBegan) {
    struct {
        const char* why;
        bool closedOutline;
        std::vector<std::pair<double, double>> track;  // metres east, north
        MeasurementKind kind;
    } const cases[] = {
        {"a polygon, whatever its points", true, {{0, 0}, {100, 0}}, MeasurementKind::Area},
        {"a 400 m walk round a field ending 4 m from its start", false, {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 4}},
         MeasurementKind::Area},
        {"a 2 km walk ending 30 m from its start: within 2% of its length", false,
         {{0, 0}, {500, 0}, {500, 500}, {0, 500}, {0, 30}}, MeasurementKind::Area},
        {"a 2 km walk ending 45 m from its start: beyond 2%", false, {{0, 0}, {500, 0}, {500, 500}, {0, 500}, {0, 45}},
         MeasurementKind::Distance},
        {"a 100 m walk ending 6 m from its start: beyond 5 m and 2%", false,
         {{0, 0}, {25, 0}, {25, 25}, {0, 25}, {0, 6}}, MeasurementKind::Distance},
        {"a line there and back: two points, no field", false, {{0, 0}, {0, 0}}, MeasurementKind::Distance},
        {"a straight line", false, {{0, 0}, {50, 0}, {100, 0}}, MeasurementKind::Distance},
        {"no point", false, {}, MeasurementKind::Distance},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<TrackPoint> points = Track(c.track);
        EXPECT_EQ(LogMeasurementKind(c.closedOutline, TrackView(points.data(), points.size())), c.kind);
    }
}

TEST(ForeignLogLoading, AFieldAsAPolygonIsAnAreaWithTheFiguresOfOstrel) {
    TemporaryFolder folder;
    auto m = std::make_unique<LoadedMeasurement>();
    const std::string path = folder.Write("field.geojson", R"({"type": "Polygon", "coordinates":
        [[[114.3, 30.5], [114.301, 30.5], [114.301, 30.501], [114.3, 30.501], [114.3, 30.5]]]})");
    ASSERT_EQ(LoadMeasurement(path, *m).status, LoadStatus::Loaded);
    EXPECT_EQ(m->kind, MeasurementKind::Area);
    EXPECT_EQ(m->records.table.count, 4) << "the ring's closing point is left out";
    const std::string results = ResultsTextAsUtf8(m->records.results);
    EXPECT_NE(results.find("Ostrel由4个GeoJSON点算得:\r\n面积: "), std::string::npos) << results;
    EXPECT_NE(results.find("周长: "), std::string::npos);
}

// The stamp and every point's time on the desktop's clock at the first
// dated fix: the zone's offset then, for every point, so that each time
// reads as the right moment. A fix before the first date has no time.
TEST(ForeignLogLoading, TimesAreOnTheDesktopsClockOfTheFirstDatedFix) {
    TemporaryFolder folder;
    // GGA before any RMC (no date), an RMC at 23:59:59.5 UTC on 9 April
    // 2024, and a GGA whose carried date passes midnight.
    const std::string path = folder.Write(
        "day.log", Gga("235958.00", "3030.0000", "11418.0000") +
                       Rmc("235959.50", "3030.0010", "11418.0010", "090424") +
                       Gga("000000.00", "3030.0020", "11418.0020"));
    // Across the change to summer time in New York, 10 March 2024 07:00 UTC.
    const std::string summer = folder.Write(
        "summer.log", Rmc("065959.00", "3030.0000", "11418.0000", "100324") +
                          Rmc("070000.00", "3030.0010", "11418.0010", "100324"));
    struct {
        const char* zone;  // POSIX TZ, as the desktop may set it
        const std::string& path;
        const char* stampLine;
        int offset;
        std::vector<std::string> times;
    } const cases[] = {
        {"CST-8", path, "时间: 2024-04-10 07:59:59+08:00", 480,
         {"-", "2024-04-10T07:59:59+08:00", "2024-04-10T08:00:00+08:00"}},
        {"UTC0", path, "时间: 2024-04-09 23:59:59+00:00", 0, {"-", "2024-04-09T23:59:59Z", "2024-04-10T00:00:00Z"}},
        {"EST5EDT,M3.2.0,M11.1.0", path, "时间: 2024-04-09 19:59:59-04:00", -240,
         {"-", "2024-04-09T19:59:59-04:00", "2024-04-09T20:00:00-04:00"}},
        {"<+0530>-5:30", path, "时间: 2024-04-10 05:29:59+05:30", 330,
         {"-", "2024-04-10T05:29:59+05:30", "2024-04-10T05:30:00+05:30"}},
        // The clock of the first fix throughout: 02:00 EST is 03:00 EDT.
        {"EST5EDT,M3.2.0,M11.1.0", summer, "时间: 2024-03-10 01:59:59-05:00", -300,
         {"2024-03-10T01:59:59-05:00", "2024-03-10T02:00:00-05:00"}},
    };
    auto m = std::make_unique<LoadedMeasurement>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        const TimeZone zone(c.zone);
        ASSERT_EQ(LoadMeasurement(c.path, *m).status, LoadStatus::Loaded);
        EXPECT_EQ(StampLine(*m), c.stampLine);
        EXPECT_EQ(m->utcOffsetMinutes, c.offset);
        EXPECT_EQ(IsoTimes(*m), c.times);
        const auto firstDated = std::find_if(c.times.begin(), c.times.end(), [](const std::string& t) { return t != "-"; });
        ASSERT_NE(firstDated, c.times.end());
        EXPECT_EQ(FormatIso8601(m->Stamp(), m->utcOffsetMinutes), *firstDated) << "the stamp is the first dated fix's";
    }
}

TEST(ForeignLogLoading, ALogWithoutDatesOrTimesSaysSoAndHasNoStamp) {
    TemporaryFolder folder;
    struct {
        const char* name;
        std::string content;
        const char* stampLine;
    } const cases[] = {
        {"gga.log", kNmea, "时间: 记录中无日期"},
        {"line.geojson", kGeoJson, "时间: 记录中无时间"},
    };
    auto m = std::make_unique<LoadedMeasurement>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(LoadMeasurement(folder.Write(c.name, c.content), *m).status, LoadStatus::Loaded);
        EXPECT_EQ(StampLine(*m), c.stampLine);
        EXPECT_FALSE(FormatIso8601(m->Stamp(), m->utcOffsetMinutes)) << "the zero stamp, no date";
        EXPECT_TRUE(m->pointTimes.empty());
        EXPECT_EQ(m->records.table.count, 2);
    }
}

// What an NMEA log's receiver says of each fix goes with the fix; logs that
// say nothing give no list, as a device's file gives none.
TEST(ForeignLogLoading, AnNmeaLogsWordOnEachFixIsKept) {
    TemporaryFolder folder;
    auto m = std::make_unique<LoadedMeasurement>();
    ASSERT_EQ(LoadMeasurement(folder.Write("gga.log", kNmea), *m).status, LoadStatus::Loaded);
    ASSERT_EQ(m->pointQuality.size(), m->AllPoints().size());
    for (const FixQuality& q : m->pointQuality) EXPECT_TRUE(q.Said());
    ASSERT_EQ(LoadMeasurement(folder.Write("line.geojson", kGeoJson), *m).status, LoadStatus::Loaded);
    EXPECT_TRUE(m->pointQuality.empty()) << "a load clears the last one's";
    ASSERT_EQ(LoadMeasurement(testing::SamplePath(testing::kAreaSampleName), *m).status, LoadStatus::Loaded);
    EXPECT_TRUE(m->pointQuality.empty());
}

// A receiver that never had a fix, and sentences that fail their checksum:
// a measurement without points whose results say why.
TEST(ForeignLogLoading, ALogWithoutAUsableFixIsAMeasurementWithoutPoints) {
    TemporaryFolder folder;
    const std::string path = folder.Write("nofix.log",
                                          "$GPGGA,120000.00,,,,,0,00,99.9,,,,,,\r\n"
                                          "$GPRMC,120001.00,V,,,,,,,090424,,,N\r\n"
                                          "$GPGGA,120002.00,3030.0000,N,11418.0000,E,1,08,1.0,20.0,M,0.0,M,,*00\r\n");
    auto m = std::make_unique<LoadedMeasurement>();
    ASSERT_EQ(LoadMeasurement(path, *m).status, LoadStatus::Loaded);
    EXPECT_EQ(m->format, SourceFormat::Nmea0183);
    EXPECT_EQ(m->records.table.count, 0);
    EXPECT_EQ(m->leftOut.noFix, 2);
    EXPECT_EQ(m->leftOut.badChecksums, 1);
    EXPECT_EQ(ResultsTextAsUtf8(m->records.results),
              "时间: 记录中无时间\r\nNMEA 0183 文件中没有可用的定位点\r\n略去: 校验和错误 1, 无定位 2\r\n");
}

// 10,000 fixes walking east, each up to 3.7 m off the line by the
// receiver's noise: the table holds 3,600 of them, in order, first and last
// among them; every fix still counts.
std::string NoisyWalkNmea(int count) {
    std::string out;
    char line[128];
    unsigned noise = 12345u;
    for (int i = 0; i < count; ++i) {
        noise = noise * 1103515245u + 12345u;
        std::snprintf(line, sizeof line, "$GPGGA,%02d%02d%02d.00,3030.%04u,N,11418.%04d,E,1,08,1.0,20.0,M,0.0,M,,\r\n",
                      i / 3600, i / 60 % 60, i % 60, noise >> 16 & 0xF, i);
        out += line;
    }
    return out;
}

TEST(ForeignLogLoading, ALongLogIsSimplifiedForTheMapAndThePlotAndCountsWhole) {
    TemporaryFolder folder;
    auto m = std::make_unique<LoadedMeasurement>();
    ASSERT_EQ(LoadMeasurement(folder.Write("long.log", NoisyWalkNmea(10000)), *m).status, LoadStatus::Loaded);
    ASSERT_EQ(m->logPoints.size(), 10000u);
    EXPECT_EQ(m->AllPoints().size(), 10000u);
    EXPECT_EQ(m->AllPoints().begin(), m->logPoints.data());
    const TrackTable& table = m->records.table;
    ASSERT_EQ(table.count, kTrackCapacity);
    std::size_t next = 0;  // table points are log points, in order
    for (int i = 0; i < table.count; ++i) {
        while (next < m->logPoints.size() && (m->logPoints[next].latitude != table.points[i].latitude ||
                                              m->logPoints[next].longitude != table.points[i].longitude)) {
            ++next;
        }
        ASSERT_LT(next, m->logPoints.size()) << "table point " << i << " is no log point in order";
        ++next;
    }
    EXPECT_EQ(table.points[0].longitude, m->logPoints.front().longitude);
    EXPECT_EQ(table.points[table.count - 1].longitude, m->logPoints.back().longitude);
    const std::string results = ResultsTextAsUtf8(m->records.results);
    EXPECT_NE(results.find("Ostrel由10000个NMEA 0183点算得:\r\n"), std::string::npos) << results;
    // The noise is at most 0.0015 minutes, 2.8 m: what is left out lies
    // within that of the drawing.
    const std::size_t drawn = results.find("图示3600/10000点, 最大偏移");
    ASSERT_NE(drawn, std::string::npos) << results;
    const double offset = std::strtod(results.c_str() + drawn + std::string("图示3600/10000点, 最大偏移").size(), nullptr);
    EXPECT_GT(offset, 0.0);
    EXPECT_LT(offset, 2.8);

    // The same value, loaded again with a short log and with a device file,
    // keeps nothing of the long one.
    ASSERT_EQ(LoadMeasurement(folder.Write("short.log", kNmea), *m).status, LoadStatus::Loaded);
    EXPECT_TRUE(m->logPoints.empty());
    EXPECT_EQ(m->AllPoints().size(), 2u);
    EXPECT_EQ(m->records.table.points[2].longitude, 0.0) << "table slots past the count are cleared";
    ASSERT_EQ(LoadMeasurement(testing::SamplePath(testing::kAreaSampleName), *m).status, LoadStatus::Loaded);
    EXPECT_EQ(m->format, SourceFormat::DeviceFile);
    EXPECT_EQ(m->utcOffsetMinutes, kBeijingUtcOffsetMinutes);
    EXPECT_EQ(m->AllPoints().size(), 161u);
    EXPECT_EQ(m->leftOut.noFix, 0);
}

TEST(ForeignLogLoading, ALogItsParserCannotReadIsRefusedWithTheParsersLine) {
    TemporaryFolder folder;
    struct {
        const char* name;
        const char* content;
        const char* detail;
    } const cases[] = {
        {"cut.gpx",
         "<gpx version=\"1.1\" creator=\"t\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n<trk><trkseg>\n"
         "<trkpt lat=\"1\" lon=\"2\">",
         "GPX: XML parsing error: no element found at line 3"},
        {"cut.kml", "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Placemark>", "KML: no element found at line 2"},
        {"cut.json", "{\"type\": \"LineString\",\n \"coordinates\": [[1, 2],", "GeoJSON: JSON parsing error"},
    };
    auto m = std::make_unique<LoadedMeasurement>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadState state = LoadMeasurement(folder.Write(c.name, c.content), *m);
        EXPECT_EQ(state.status, LoadStatus::MalformedLog);
        EXPECT_EQ(state.detail.rfind(c.detail, 0), 0u) << state.detail;
        EXPECT_EQ(m->state.status, LoadStatus::NothingLoaded) << "the value was touched";
    }
}

}  // namespace
}  // namespace ostrel
