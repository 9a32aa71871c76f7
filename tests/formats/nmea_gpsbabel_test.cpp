// Logs written by GPSBabel, not by our code: a GPX track made here is turned
// into NMEA 0183 by gpsbabel at run time, and what the reader gives back is
// compared with the track's own points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "nmea_log.hpp"
#include "file_helpers.hpp"
#include "run_process.hpp"

namespace ostrel {
namespace {

using testing::ProcessResult;
using testing::RunProcess;
using testing::TemporaryFolder;

// gpsbabel writes minutes with three decimals: half a thousandth of a minute,
// and a little for the decimal digits of the GPX.
constexpr double kWrittenResolution = 0.0005 / 60 + 1e-12;

ProcessResult Gpsbabel(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"/usr/bin/env", "gpsbabel"});  // found on PATH, as a shell would
    return RunProcess(arguments);
}

struct SourcePoint {
    double latitude;
    double longitude;
    // UTC, as written in the GPX and as the reader must give it back.
    CalendarDate date;
    int hour, minute;
    double second;
    bool fix;  // false: the GPX says <fix>none</fix>
};

// A walk over the equator and the prime meridian, across midnight into a
// leap day, with fractions of seconds; every 50th point without a fix.
std::vector<SourcePoint> Walk(int count) {
    std::vector<SourcePoint> points;
    const int start = 23 * 3600 + 55 * 60;  // 23:55:00 on 28 February 2024
    for (int i = 0; i < count; ++i) {
        const double at = start + i * 1.25;
        const bool nextDay = at >= 86400;
        const double ofDay = nextDay ? at - 86400 : at;
        const int hour = static_cast<int>(ofDay / 3600);
        const int minute = static_cast<int>((ofDay - hour * 3600) / 60);
        points.push_back({-0.004 + i * 1.7e-5 + 3e-6 * std::sin(i * 0.1), 0.0035 - i * 1.3e-5,
                          nextDay ? CalendarDate{2024, 2, 29} : CalendarDate{2024, 2, 28}, hour, minute,
                          ofDay - hour * 3600 - minute * 60, i % 50 != 7});
    }
    return points;
}

std::string Gpx(const std::vector<SourcePoint>& points) {
    std::string gpx =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<gpx version=\"1.1\" creator=\"ostrel tests\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
        "<trk><name>walk</name><trkseg>\n";
    for (const SourcePoint& p : points) {
        char line[256];
        std::snprintf(line, sizeof line,
                      "<trkpt lat=\"%.10f\" lon=\"%.10f\"><ele>20</ele><fix>%s</fix><sat>8</sat>"
                      "<time>%04d-%02d-%02dT%02d:%02d:%06.3fZ</time></trkpt>\n",
                      p.latitude, p.longitude, p.fix ? "3d" : "none", p.date.year, p.date.month, p.date.day, p.hour,
                      p.minute, p.second);
        gpx += line;
    }
    return gpx + "</trkseg></trk></gpx>\n";
}

class GpsbabelNmea : public ::testing::Test {
protected:
    void SetUp() override {
        if (Gpsbabel({"-V"}).exitCode != 0) {
            GTEST_SKIP() << "gpsbabel is not installed (scripts/install-deps test installs it)";
        }
        m_points = Walk(600);
        m_gpx = m_folder.Write("walk.gpx", Gpx(m_points));
    }

    // The log gpsbabel writes with these options of its NMEA writer, as read.
    LogTrack ReadWritten(const std::string& options) {
        const std::string nmea = m_folder.path() + "/walk.nmea";
        const ProcessResult run = Gpsbabel({"-t", "-i", "gpx", "-f", m_gpx, "-o", "nmea" + options, "-F", nmea});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        LogTrack track;
        std::FILE* stream = std::fopen(nmea.c_str(), "rb");
        EXPECT_NE(stream, nullptr) << nmea;
        if (stream != nullptr) {
            ReadNmeaLog(stream, track);
            std::fclose(stream);
        }
        return track;
    }

    // Every point with a fix comes back once, in order, at its position and
    // time; the date only where the log has RMC sentences.
    void ExpectThePoints(const LogTrack& track, bool dated) {
        std::vector<SourcePoint> withFix;
        for (const SourcePoint& p : m_points) {
            if (p.fix) withFix.push_back(p);
        }
        EXPECT_EQ(track.skipped.noFix, static_cast<int>(m_points.size() - withFix.size()));
        EXPECT_EQ(track.skipped.badChecksums, 0);
        EXPECT_EQ(track.skipped.unreadable, 0);
        ASSERT_EQ(track.fixes.size(), withFix.size());
        for (std::size_t i = 0; i < withFix.size(); ++i) {
            SCOPED_TRACE("point " + std::to_string(i));
            const SourcePoint& p = withFix[i];
            const LogFix& fix = track.fixes[i];
            EXPECT_NEAR(fix.latitude, p.latitude, kWrittenResolution);
            EXPECT_NEAR(fix.longitude, p.longitude, kWrittenResolution);
            ASSERT_TRUE(fix.time.has_value());
            EXPECT_EQ(fix.time->hour, p.hour);
            EXPECT_EQ(fix.time->minute, p.minute);
            EXPECT_EQ(fix.time->second, p.second);
            ASSERT_EQ(fix.time->date.has_value(), dated);
            if (dated) {
                EXPECT_EQ(fix.time->date->year, p.date.year);
                EXPECT_EQ(fix.time->date->month, p.date.month);
                EXPECT_EQ(fix.time->date->day, p.date.day);
            }
        }
    }

    TemporaryFolder m_folder;
    std::vector<SourcePoint> m_points;
    std::string m_gpx;
};

// RMC, GGA and GSA for each point: one fix per point, not two.
TEST_F(GpsbabelNmea, ReadsRmcAndGgaOfEachPointAsOneFix) { ExpectThePoints(ReadWritten(""), true); }

TEST_F(GpsbabelNmea, ReadsGgaAloneWithoutDates) { ExpectThePoints(ReadWritten(",gprmc=0"), false); }

TEST_F(GpsbabelNmea, ReadsRmcAlone) { ExpectThePoints(ReadWritten(",gpgga=0,gpgsa=0"), true); }

TEST_F(GpsbabelNmea, RecognisesTheLogByItsContent) {
    const std::string nmea = m_folder.path() + "/walk.txt";
    ASSERT_EQ(Gpsbabel({"-t", "-i", "gpx", "-f", m_gpx, "-o", "nmea", "-F", nmea}).exitCode, 0);
    std::FILE* stream = std::fopen(nmea.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    char head[4096];
    const std::size_t size = std::fread(head, 1, sizeof head, stream);
    std::fclose(stream);
    EXPECT_TRUE(LooksLikeNmeaLog(std::string_view(head, size)));
    EXPECT_FALSE(LooksLikeNmeaLog(Gpx(m_points)));
}

}  // namespace
}  // namespace ostrel
