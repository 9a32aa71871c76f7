#include "nmea_log.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using namespace std::string_literals;

// The same positions the reader must give, to the digits the logs carry.
constexpr double kDegreeTolerance = 1e-9;

// Reads bytes as a log file would be read. fmemopen refuses an empty buffer,
// so an empty log comes from /dev/null.
LogTrack ReadLog(const std::string& bytes) {
    std::FILE* stream =
        bytes.empty() ? std::fopen("/dev/null", "rb") : fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    EXPECT_NE(stream, nullptr);
    LogTrack track;
    if (stream != nullptr) {
        ReadNmeaLog(stream, track);
        std::fclose(stream);
    }
    return track;
}

// "$body*hh" with the checksum the standard defines: the XOR of the bytes
// between '$' and '*'.
std::string Sentence(const std::string& body) {
    unsigned sum = 0;
    for (unsigned char c : body) sum ^= c;
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X", sum);
    return "$" + body + tail;
}

// "2024-03-01 23:59:58.500", "12:35:19.000" without a date, "-" without a time.
std::string TimeText(const std::optional<UtcTime>& time) {
    if (!time) return "-";
    char text[40];
    if (time->date) {
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%06.3f", time->date->year, time->date->month,
                      time->date->day, time->hour, time->minute, time->second);
    } else {
        std::snprintf(text, sizeof text, "%02d:%02d:%06.3f", time->hour, time->minute, time->second);
    }
    return text;
}

struct ExpectedFix {
    double latitude;
    double longitude;
    std::string time;  // as TimeText writes it
};

struct Skips {
    int badChecksums;
    int noFix;
    int unreadable;
};

struct LogCase {
    const char* why;
    std::string log;
    std::vector<ExpectedFix> fixes;
    Skips skipped;
};

void ExpectTrack(const LogTrack& track, const std::vector<ExpectedFix>& fixes, Skips skipped) {
    EXPECT_EQ(track.skipped.badChecksums, skipped.badChecksums) << "bad checksums";
    EXPECT_EQ(track.skipped.noFix, skipped.noFix) << "no fix";
    EXPECT_EQ(track.skipped.unreadable, skipped.unreadable) << "unreadable";
    EXPECT_FALSE(track.closedOutline);
    EXPECT_TRUE(track.error.empty());
    ASSERT_EQ(track.fixes.size(), fixes.size());
    for (std::size_t i = 0; i < fixes.size(); ++i) {
        SCOPED_TRACE("fix " + std::to_string(i));
        EXPECT_NEAR(track.fixes[i].latitude, fixes[i].latitude, kDegreeTolerance);
        EXPECT_NEAR(track.fixes[i].longitude, fixes[i].longitude, kDegreeTolerance);
        EXPECT_EQ(TimeText(track.fixes[i].time), fixes[i].time);
    }
}

void RunCases(const std::vector<LogCase>& cases) {
    for (const LogCase& c : cases) {
        SCOPED_TRACE(c.why);
        ExpectTrack(ReadLog(c.log), c.fixes, c.skipped);
    }
}

// The standard's own examples, with the checksums published beside them.
const std::string kGga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
const std::string kRmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";
constexpr double kLat = 48.0 + 7.038 / 60.0;
constexpr double kLon = 11.0 + 31.0 / 60.0;

TEST(NmeaLog, ReadsEachSentenceTypeFromEveryTalker) {
    std::vector<LogCase> cases = {
        {"GGA, the standard's example", kGga + "\r\n", {{kLat, kLon, "12:35:19.000"}}, {}},
        {"RMC, the standard's example: its date", kRmc + "\r\n", {{kLat, kLon, "1994-03-23 12:35:19.000"}}, {}},
        {"GNS with a mode per constellation",
         Sentence("GNGNS,014035.00,4332.69262,S,17235.48549,E,RR,13,0.9,25.63,11.24,,") + "\n",
         {{-(43 + 32.69262 / 60), 172 + 35.48549 / 60, "01:40:35.000"}},
         {}},
        {"GLL of NMEA 2.3: time, status and mode",
         Sentence("GPGLL,4916.45,N,12311.12,W,225444,A,A") + "\n",
         {{49 + 16.45 / 60, -(123 + 11.12 / 60), "22:54:44.000"}},
         {}},
        {"GLL of NMEA 1.5: the position alone, no time",
         Sentence("GPGLL,4916.45,N,12311.12,W") + "\n",
         {{49 + 16.45 / 60, -(123 + 11.12 / 60), "-"}},
         {}},
    };
    int second = 0;
    for (const char* talker : {"GP", "GN", "GL", "GA", "GB", "BD", "GQ", "GI"}) {
        char body[96];
        std::snprintf(body, sizeof body, "%sGGA,1200%02d.00,3031.2740,N,11418.7410,E,1,08,0.9,20.0,M,0.0,M,,", talker,
                      second);
        char time[16];
        std::snprintf(time, sizeof time, "12:00:%06.3f", static_cast<double>(second++));
        cases.push_back({talker, Sentence(body) + "\r\n", {{30 + 31.274 / 60, 114 + 18.741 / 60, time}}, {}});
    }
    RunCases(cases);
}

TEST(NmeaLog, ChecksTheChecksumWherePresent) {
    const std::string body = "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
    RunCases({
        {"absent: read as it stands", "$" + body + "\n", {{kLat, kLon, "12:35:19.000"}}, {}},
        {"lower-case hex",
         "$GPGLL,4916.45,N,12311.12,W,225444,A,*1d\n",
         {{49 + 16.45 / 60, -(123 + 11.12 / 60), "22:54:44.000"}},
         {}},
        {"lower-case hex that does not match", "$GPGLL,4916.45,N,12311.12,W,225444,A,*1e\n", {}, {1, 0, 0}},
        {"one bit flipped in a field", "$" + body.substr(0, 10) + "9" + body.substr(11) + "*47\n", {}, {1, 0, 0}},
        {"trailing blanks after the checksum", kGga + " \t\r\n", {{kLat, kLon, "12:35:19.000"}}, {}},
        {"one hex digit: cut short", "$" + body + "*4\n", {}, {0, 0, 1}},
        {"not hex", "$" + body + "*4G\n", {}, {0, 0, 1}},
        {"a '*' inside the fields",
         "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,*,*47\n",
         {},
         {0, 0, 1}},
        {"a sentence we do not read is not checked", "$GPGSV,3,1,11,03,03,111,00*00\n", {}, {}},
    });
}

TEST(NmeaLog, SkipsAndCountsWhatTheReceiverMarkedNoFix) {
    RunCases({
        {"GGA quality 0", Sentence("GPGGA,120000,,,,,0,00,99.99,,,,,,") + "\n", {}, {0, 1, 0}},
        {"GGA quality 0 with a stale position",
         Sentence("GPGGA,120000,4807.038,N,01131.000,E,0,00,99.99,,,,,,") + "\n",
         {},
         {0, 1, 0}},
        {"RMC status V", Sentence("GPRMC,120000,V,4807.038,N,01131.000,E,,,010324,,") + "\n", {}, {0, 1, 0}},
        {"RMC status A but mode N (NMEA 2.3)",
         Sentence("GPRMC,120000,A,4807.038,N,01131.000,E,,,010324,,,N") + "\n",
         {},
         {0, 1, 0}},
        {"GLL status V", Sentence("GPGLL,4807.038,N,01131.000,E,120000,V,N") + "\n", {}, {0, 1, 0}},
        {"GLL mode N", Sentence("GPGLL,4807.038,N,01131.000,E,120000,A,N") + "\n", {}, {0, 1, 0}},
        {"GNS: every constellation N", Sentence("GNGNS,120000,,,,,NNNN,00,,,,,") + "\n", {}, {0, 1, 0}},
        {"GNS: one constellation with a fix is a fix",
         Sentence("GNGNS,120000,4807.038,N,01131.000,E,NNAN,07,1.0,545.4,46.9,,") + "\n",
         {{kLat, kLon, "12:00:00.000"}},
         {}},
        {"a valid quality with an empty position", Sentence("GPGGA,120000,,,,,1,00,,,,,,,") + "\n", {}, {0, 1, 0}},
        {"GGA and RMC of one second without a fix count once",
         Sentence("GPRMC,120000,V,,,,,,,010324,,,N") + "\n" + Sentence("GPGGA,120000,,,,,0,00,,,,,,,") + "\n" +
             Sentence("GPRMC,120001,V,,,,,,,010324,,,N") + "\n" + Sentence("GPGGA,120001,,,,,0,00,,,,,,,") + "\n",
         {},
         {0, 2, 0}},
        {"no-fix sentences without a time count each",
         Sentence("GPGGA,,,,,,0,00,,,,,,,") + "\n" + Sentence("GPGGA,,,,,,0,00,,,,,,,") + "\n",
         {},
         {0, 2, 0}},
        {"GGA quality 6 (dead reckoning) is the receiver's fix",
         Sentence("GPGGA,120000,4807.038,N,01131.000,E,6,00,,,,,,,") + "\n",
         {{kLat, kLon, "12:00:00.000"}},
         {}},
    });
}

TEST(NmeaLog, GivesSouthAndWestNegativeAndReadsTheDegreeDigits) {
    RunCases({
        {"north-east",
         Sentence("GPGLL,3031.2740,N,11418.7410,E") + "\n",
         {{30 + 31.274 / 60, 114 + 18.741 / 60, "-"}},
         {}},
        {"south-west",
         Sentence("GPGLL,3031.2740,S,11418.7410,W") + "\n",
         {{-(30 + 31.274 / 60), -(114 + 18.741 / 60), "-"}},
         {}},
        {"the poles and the antimeridian", Sentence("GPGLL,9000.0000,S,18000.0000,W") + "\n", {{-90, -180, "-"}}, {}},
        {"leading zeros of the degrees left out",
         Sentence("GPGLL,516.5,N,00.25,E") + "\n",
         {{5 + 16.5 / 60, 0.25 / 60, "-"}},
         {}},
        {"whole minutes without a point",
         Sentence("GPGLL,4807,N,01131,E") + "\n",
         {{48 + 7 / 60.0, 11 + 31 / 60.0, "-"}},
         {}},
        {"many decimals",
         Sentence("GPGLL,4807.0380000001,N,01131.0000000009,E") + "\n",
         {{48 + 7.0380000001 / 60, 11 + 31.0000000009 / 60, "-"}},
         {}},
        {"more digits than a double holds",
         Sentence("GPGLL,4807.03800000000000000001,N,01131.9999999999999999999,E") + "\n",
         {{kLat, 11 + 32 / 60.0, "-"}},
         {}},
        {"a point without decimals", Sentence("GPGLL,4807.,N,01131.,E") + "\n", {{48 + 7 / 60.0, kLon, "-"}}, {}},
    });
    // A southern zero must not come out as "-0".
    const LogTrack zero = ReadLog(Sentence("GPGLL,0000.000,S,00000.000,W") + "\n");
    ASSERT_EQ(zero.fixes.size(), 1u);
    EXPECT_FALSE(std::signbit(zero.fixes[0].latitude));
    EXPECT_FALSE(std::signbit(zero.fixes[0].longitude));
}

TEST(NmeaLog, CountsSentencesOfOursThatCannotBeRead) {
    RunCases({
        {"minutes of 60", Sentence("GPGLL,4860.000,N,01131.000,E") + "\n", {}, {0, 0, 1}},
        {"latitude beyond 90", Sentence("GPGLL,9000.001,N,01131.000,E") + "\n", {}, {0, 0, 1}},
        {"longitude beyond 180", Sentence("GPGLL,4807.038,N,18000.001,E") + "\n", {}, {0, 0, 1}},
        {"four degree digits", Sentence("GPGLL,4807.038,N,118000.000,E") + "\n", {}, {0, 0, 1}},
        {"one whole digit", Sentence("GPGLL,4.038,N,01131.000,E") + "\n", {}, {0, 0, 1}},
        {"a hemisphere that is not one", Sentence("GPGLL,4807.038,E,01131.000,N") + "\n", {}, {0, 0, 1}},
        {"a lower-case hemisphere", Sentence("GPGLL,4807.038,n,01131.000,e") + "\n", {}, {0, 0, 1}},
        {"no hemisphere", Sentence("GPGLL,4807.038,,01131.000,E") + "\n", {}, {0, 0, 1}},
        {"a sign", Sentence("GPGLL,-4807.038,N,01131.000,E") + "\n", {}, {0, 0, 1}},
        {"an exponent", Sentence("GPGLL,4.807038e3,N,01131.000,E") + "\n", {}, {0, 0, 1}},
        {"nan", Sentence("GPGLL,nan,N,01131.000,E") + "\n", {}, {0, 0, 1}},
        {"a decimal comma", Sentence("GPGLL,4807;038,N,01131.000,E") + "\n", {}, {0, 0, 1}},
        {"hour 24", Sentence("GPGGA,240000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") + "\n", {}, {0, 0, 1}},
        {"minute 60", Sentence("GPGGA,126000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") + "\n", {}, {0, 0, 1}},
        {"second 61", Sentence("GPGGA,125961,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") + "\n", {}, {0, 0, 1}},
        {"a four-digit time with decimals",
         Sentence("GPGGA,1000.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") + "\n",
         {},
         {0, 0, 1}},
        {"a seven-digit time",
         Sentence("GPGGA,0000005,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") + "\n",
         {},
         {0, 0, 1}},
        {"a five-digit time",
         Sentence("GPGGA,12351,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") + "\n",
         {},
         {0, 0, 1}},
        {"day 32", Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,,,320394,,") + "\n", {}, {0, 0, 1}},
        {"29 February of a common year",
         Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,,,290223,,") + "\n",
         {},
         {0, 0, 1}},
        {"month 13", Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,,,011394,,") + "\n", {}, {0, 0, 1}},
        {"RMC status neither A nor V",
         Sentence("GPRMC,123519,X,4807.038,N,01131.000,E,,,230394,,") + "\n",
         {},
         {0, 0, 1}},
        {"GGA quality not a number", Sentence("GPGGA,123519,4807.038,N,01131.000,E,x,08,,,,,,,") + "\n", {}, {0, 0, 1}},
        {"GGA quality empty", Sentence("GPGGA,123519,4807.038,N,01131.000,E,,08,,,,,,,") + "\n", {}, {0, 0, 1}},
        {"GNS mode empty", Sentence("GNGNS,123519,4807.038,N,01131.000,E,,08,,,,,") + "\n", {}, {0, 0, 1}},
        {"RMC cut short before its date", Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,,") + "\n", {}, {0, 0, 1}},
        {"GGA cut short before its quality", Sentence("GPGGA,123519,4807.038,N,01131.000,E") + "\n", {}, {0, 0, 1}},
        {"GLL cut short in its position", Sentence("GPGLL,4807.038,N,01131.000") + "\n", {}, {0, 0, 1}},
        {"an address alone", Sentence("GPGGA") + "\n", {}, {0, 0, 1}},
    });
}

TEST(NmeaLog, ReadsEmptyFieldsAndTheFieldsOfNmea41) {
    RunCases({
        {"GGA without altitude, geoid or satellites",
         Sentence("GPGGA,123519,4807.038,N,01131.000,E,1,,,,,,,,") + "\n",
         {{kLat, kLon, "12:35:19.000"}},
         {}},
        {"GGA without its time: a fix without a time",
         Sentence("GPGGA,,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") + "\n",
         {{kLat, kLon, "-"}},
         {}},
        {"RMC without its date: the time alone",
         Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,,,,,") + "\n",
         {{kLat, kLon, "12:35:19.000"}},
         {}},
        {"RMC of NMEA 2.0 without the variation fields",
         Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394") + "\n",
         {{kLat, kLon, "1994-03-23 12:35:19.000"}},
         {}},
        {"RMC of NMEA 4.1: mode and navigational status",
         Sentence("GNRMC,123519.00,A,4807.038,N,01131.000,E,0.02,,230394,,,D,V") + "\n",
         {{kLat, kLon, "1994-03-23 12:35:19.000"}},
         {}},
        {"GNS of NMEA 4.1: navigational status",
         Sentence("GNGNS,123519.00,4807.038,N,01131.000,E,AANN,12,0.7,545.4,46.9,,,S") + "\n",
         {{kLat, kLon, "12:35:19.000"}},
         {}},
        {"GLL of NMEA 4.1",
         Sentence("GAGLL,4807.038,N,01131.000,E,123519.00,A,D") + "\n",
         {{kLat, kLon, "12:35:19.000"}},
         {}},
        {"fields beyond any version",
         Sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,,x,y,z,1,2,3,4,5,6,7,8,9,0") + "\n",
         {{kLat, kLon, "12:35:19.000"}},
         {}},
        {"fractions of a second",
         Sentence("GPGGA,235959.875,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") + "\n",
         {{kLat, kLon, "23:59:59.875"}},
         {}},
        {"a leap second",
         Sentence("GPRMC,235960,A,4807.038,N,01131.000,E,,,311216,,") + "\n",
         {{kLat, kLon, "2016-12-31 23:59:60.000"}},
         {}},
    });
}

// Two-digit years and the end of a day, a month, a year, a leap February.
TEST(NmeaLog, CarriesTheDateOfRmcToTheFixesAfterIt) {
    const auto gga = [](const char* time) {
        return Sentence(std::string("GPGGA,") + time + ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") + "\n";
    };
    const auto rmc = [](const char* time, const char* date) {
        return Sentence(std::string("GPRMC,") + time + ",A,4807.038,N,01131.000,E,,," + date + ",,") + "\n";
    };
    RunCases({
        {"no date before the first RMC",
         gga("120000") + rmc("120001", "010324") + gga("120002"),
         {{kLat, kLon, "12:00:00.000"},
          {kLat, kLon, "2024-03-01 12:00:01.000"},
          {kLat, kLon, "2024-03-01 12:00:02.000"}},
         {}},
        {"to GNS and GLL as well",
         rmc("120000", "010324") + Sentence("GNGNS,120001,4807.038,N,01131.000,E,AA,08,,,,,") + "\n" +
             Sentence("GPGLL,4807.038,N,01131.000,E,120002,A") + "\n",
         {{kLat, kLon, "2024-03-01 12:00:00.000"},
          {kLat, kLon, "2024-03-01 12:00:01.000"},
          {kLat, kLon, "2024-03-01 12:00:02.000"}},
         {}},
        {"a later RMC replaces the date",
         rmc("120000", "010324") + rmc("120001", "150324") + gga("120002"),
         {{kLat, kLon, "2024-03-01 12:00:00.000"},
          {kLat, kLon, "2024-03-15 12:00:01.000"},
          {kLat, kLon, "2024-03-15 12:00:02.000"}},
         {}},
        {"past midnight into the next day",
         rmc("235959", "010324") + gga("000000") + gga("000001"),
         {{kLat, kLon, "2024-03-01 23:59:59.000"},
          {kLat, kLon, "2024-03-02 00:00:00.000"},
          {kLat, kLon, "2024-03-02 00:00:01.000"}},
         {}},
        {"two midnights without an RMC",
         rmc("230000", "311223") + gga("010000") + gga("230000") + gga("010000"),
         {{kLat, kLon, "2023-12-31 23:00:00.000"},
          {kLat, kLon, "2024-01-01 01:00:00.000"},
          {kLat, kLon, "2024-01-01 23:00:00.000"},
          {kLat, kLon, "2024-01-02 01:00:00.000"}},
         {}},
        {"into a leap day",
         rmc("235959.5", "280224") + gga("000000.5"),
         {{kLat, kLon, "2024-02-28 23:59:59.500"}, {kLat, kLon, "2024-02-29 00:00:00.500"}},
         {}},
        {"into March of a common year",
         rmc("235959", "280223") + gga("000000"),
         {{kLat, kLon, "2023-02-28 23:59:59.000"}, {kLat, kLon, "2023-03-01 00:00:00.000"}},
         {}},
        {"a step back of seconds is no new day",
         rmc("120005", "010324") + gga("120004"),
         {{kLat, kLon, "2024-03-01 12:00:05.000"}, {kLat, kLon, "2024-03-01 12:00:04.000"}},
         {}},
        {"years from 80 are of the last century",
         rmc("120000", "060180") + rmc("120001", "311279"),
         {{kLat, kLon, "1980-01-06 12:00:00.000"}, {kLat, kLon, "2079-12-31 12:00:01.000"}},
         {}},
    });
}

TEST(NmeaLog, GivesOnePointPerFixTime) {
    const std::string rmcFirst = Sentence("GPRMC,120000,A,4807.038,N,01131.000,E,,,010324,,") + "\n" +
                                 Sentence("GPGGA,120000,4807.039,N,01131.001,E,1,08,0.9,545.4,M,46.9,M,,") + "\n";
    const std::string ggaFirst = Sentence("GPGGA,120000,4807.039,N,01131.001,E,1,08,0.9,545.4,M,46.9,M,,") + "\n" +
                                 Sentence("GPRMC,120000,A,4807.038,N,01131.000,E,,,010324,,") + "\n";
    const double lat2 = 48 + 7.039 / 60, lon2 = 11 + 31.001 / 60;
    RunCases({
        {"RMC then GGA of one second: the first position", rmcFirst, {{kLat, kLon, "2024-03-01 12:00:00.000"}}, {}},
        {"GGA then RMC: the GGA's position, the RMC's date", ggaFirst, {{lat2, lon2, "2024-03-01 12:00:00.000"}}, {}},
        {"GGA, RMC, GNS and GLL of one second from several talkers",
         ggaFirst + Sentence("GNGNS,120000,4807.038,N,01131.000,E,AA,08,,,,,") + "\n" +
             Sentence("GLGLL,4807.038,N,01131.000,E,120000,A") + "\n",
         {{lat2, lon2, "2024-03-01 12:00:00.000"}},
         {}},
        {"a no-fix sentence between them does not part them",
         Sentence("GPGGA,120000,4807.039,N,01131.001,E,1,08,0.9,545.4,M,46.9,M,,") + "\n" +
             Sentence("GPGLL,,,,,120000,V,N") + "\n" + Sentence("GPRMC,120000,A,4807.038,N,01131.000,E,,,010324,,") +
             "\n",
         {{lat2, lon2, "2024-03-01 12:00:00.000"}},
         {0, 1, 0}},
        {"different fractions of a second are different fixes",
         Sentence("GPGGA,120000.00,4807.038,N,01131.000,E,1,08,,,,,,,") + "\n" +
             Sentence("GPGGA,120000.50,4807.039,N,01131.001,E,1,08,,,,,,,") + "\n",
         {{kLat, kLon, "12:00:00.000"}, {lat2, lon2, "12:00:00.500"}},
         {}},
        {"the same second written with other decimals is one fix",
         Sentence("GPGGA,120000.00,4807.038,N,01131.000,E,1,08,,,,,,,") + "\n" +
             Sentence("GPRMC,120000.000,A,4807.039,N,01131.001,E,,,010324,,") + "\n",
         {{kLat, kLon, "2024-03-01 12:00:00.000"}},
         {}},
        {"fixes without a time are never merged",
         Sentence("GPGLL,4807.038,N,01131.000,E") + "\n" + Sentence("GPGLL,4807.038,N,01131.000,E") + "\n",
         {{kLat, kLon, "-"}, {kLat, kLon, "-"}},
         {}},
        {"the same time on different dates is two fixes",
         Sentence("GPRMC,120000,A,4807.038,N,01131.000,E,,,010324,,") + "\n" +
             Sentence("GPRMC,120000,A,4807.039,N,01131.001,E,,,020324,,") + "\n",
         {{kLat, kLon, "2024-03-01 12:00:00.000"}, {lat2, lon2, "2024-03-02 12:00:00.000"}},
         {}},
        {"the same time again later in the log is another fix",
         Sentence("GPGGA,120000,4807.038,N,01131.000,E,1,08,,,,,,,") + "\n" +
             Sentence("GPGGA,120001,4807.039,N,01131.001,E,1,08,,,,,,,") + "\n" +
             Sentence("GPGGA,120000,4807.038,N,01131.000,E,1,08,,,,,,,") + "\n",
         {{kLat, kLon, "12:00:00.000"}, {lat2, lon2, "12:00:01.000"}, {kLat, kLon, "12:00:00.000"}},
         {}},
    });
}

// What the receiver says of each fix: GGA's quality, satellites and HDOP,
// GNS's satellites, HDOP and modes; whichever sentence of a fix time says it.
TEST(NmeaLog, KeepsWhatTheReceiverSaysOfEachFix) {
    const struct {
        const char* why;
        std::string log;
        int indicator, satellites;
        double hdop;  // NaN: not said
    } cases[] = {
        {"GGA of a GPS fix", Sentence("GPGGA,120000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"), 1, 8, 0.9},
        {"GGA of an RTK fix", Sentence("GNGGA,120000,4807.038,N,01131.000,E,4,23,0.6,545.4,M,46.9,M,1.0,0000"), 4, 23, 0.6},
        {"GGA, estimated", Sentence("GPGGA,120000,4807.038,N,01131.000,E,6,04,12.5,,,,,,"), 6, 4, 12.5},
        {"GGA with its counts left empty", Sentence("GPGGA,120000,4807.038,N,01131.000,E,1,,,,,,,,"), 1, -1, NAN},
        {"GGA with counts out of form: the position stands", Sentence("GPGGA,120000,4807.038,N,01131.000,E,2,x8,0.9.1,,,,,,"),
         2, -1, NAN},
        {"GNS of two constellations", Sentence("GNGNS,120000,4807.038,N,01131.000,E,AA,14,1.1,,,,"), 1, 14, 1.1},
        {"GNS dead reckoning", Sentence("GNGNS,120000,4807.038,N,01131.000,E,EN,05,4.0,,,,"), 6, 5, 4.0},
        {"RMC says nothing of it", Sentence("GPRMC,120000,A,4807.038,N,01131.000,E,,,010324,,"), -1, -1, NAN},
        {"RMC then GGA of one second: the GGA's word",
         Sentence("GPRMC,120000,A,4807.038,N,01131.000,E,,,010324,,") + "\n" +
             Sentence("GPGGA,120000,4807.039,N,01131.001,E,5,11,1.4,545.4,M,46.9,M,,"),
         5, 11, 1.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const LogTrack track = ReadLog(c.log + "\n");
        ASSERT_EQ(track.fixes.size(), 1u);
        const FixQuality& q = track.fixes[0].quality;
        EXPECT_EQ(q.indicator, c.indicator);
        EXPECT_EQ(q.satellites, c.satellites);
        if (std::isnan(c.hdop)) {
            EXPECT_TRUE(std::isnan(q.hdop)) << q.hdop;
        } else {
            EXPECT_DOUBLE_EQ(q.hdop, c.hdop);
        }
    }
}

TEST(NmeaLog, TakesAnyLineEndAndPassesOverWhatIsNotOurs) {
    const std::string a = Sentence("GPGGA,120000,4807.038,N,01131.000,E,1,08,,,,,,,");
    const std::string b = Sentence("GPGGA,120001,4807.039,N,01131.001,E,1,08,,,,,,,");
    const std::string c = Sentence("GPGGA,120002,4807.040,N,01131.002,E,1,08,,,,,,,");
    const std::vector<ExpectedFix> three = {{kLat, kLon, "12:00:00.000"},
                                            {48 + 7.039 / 60, 11 + 31.001 / 60, "12:00:01.000"},
                                            {48 + 7.040 / 60, 11 + 31.002 / 60, "12:00:02.000"}};
    RunCases({
        {"LF", a + "\n" + b + "\n" + c + "\n", three, {}},
        {"CR", a + "\r" + b + "\r" + c + "\r", three, {}},
        {"CRLF", a + "\r\n" + b + "\r\n" + c + "\r\n", three, {}},
        {"mixed, and blank lines", "\r\n\n" + a + "\r\n" + b + "\n\r\r" + c + "\r", three, {}},
        {"the last line without its line end, with a checksum", a + "\n" + b + "\n" + c, three, {}},
        {"other sentences, proprietary and AIS sentences",
         a + "\n$GPGSV,3,1,11,03,03,111,00,04,15,270,00*7F\n$GPGSA,A,3,,,,,,,,,,,,,0.0,0.0,0.0*32\n" + b +
             "\n$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48\n$PUBX,00,120001.00,4807.038,N*00\n"
             "$PXGGA,120001,4807.038,N,01131.000,E,1*00\n!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C\n" +
             c + "\n",
         three,
         {}},
        {"text, binary bytes and NUL bytes between sentences",
         "log started 2024-03-01\n" + a + "\r\n\x01\x02\xb5\x62\x00\x00\xff\n\0\0\0\n"s + b +
             "\r\n# a $ sign in a comment, GPGGA,120001\n" + c + "\r\n",
         three,
         {}},
        {"a receiver's binary message right before a sentence",
         a + "\r\n\xb5\x62\x01\x07\x5c" + b + "\r\n" + c + "\r\n",
         three,
         {}},
    });
}

TEST(NmeaLog, CountsCutAndDamagedSentencesOnce) {
    const std::string a = Sentence("GPGGA,120000,4807.038,N,01131.000,E,1,08,,,,,,,");
    const std::string b = Sentence("GPGGA,120001,4807.039,N,01131.001,E,1,08,,,,,,,");
    const ExpectedFix fixA{kLat, kLon, "12:00:00.000"};
    const ExpectedFix fixB{48 + 7.039 / 60, 11 + 31.001 / 60, "12:00:01.000"};
    std::string replaced = b;
    replaced[20] = '\xb0';
    // XOR with zero leaves the checksum as it was.
    std::string withNul = b;
    withNul.insert(20, 1, '\0');
    RunCases({
        {"the file ends in the middle of a sentence", a + "\n$GPGGA,120001,4807.03", {fixA}, {0, 0, 1}},
        {"the file ends before the checksum",
         a + "\n$GPGGA,120001,4807.039,N,01131.001,E,1,08,,,,,,,",
         {fixA},
         {0, 0, 1}},
        {"the file ends in the checksum", a + "\n" + b.substr(0, b.size() - 1), {fixA}, {0, 0, 1}},
        {"the file ends in an address", a + "\n$GPGG", {fixA}, {}},
        {"a sentence cut by the next one", "$GPGGA,120000,4807.0" + b + "\n", {fixB}, {0, 0, 1}},
        {"a whole sentence followed by the next without a line end", a + b + "\n", {fixA, fixB}, {}},
        {"a byte replaced inside a sentence: its checksum fails", a + "\n" + replaced + "\n", {fixA}, {1, 0, 0}},
        {"a NUL byte the checksum cannot see", a + "\n" + withNul + "\n", {fixA}, {0, 0, 1}},
        {"a NUL byte inside a sentence without a checksum",
         a + "\n" + "$GPGGA,120001,4807.039,N,01131.001\0,E,1,08,,,,,,,\n"s,
         {fixA},
         {0, 0, 1}},
        {"a byte beyond ASCII inside a sentence without a checksum",
         a + "\n$GPGGA,120001,4807.039,N,01131.001,E,1,08,,,,,\xb0,,\n",
         {fixA},
         {0, 0, 1}},
    });
}

// The reader keeps 256 bytes of a sentence: one byte more and the sentence
// is too long, however long it goes on; its rest is never a sentence.
TEST(NmeaLog, ConsumesAnOverlongLineWholeAndCountsItOnce) {
    const std::string head = "GPGGA,120000,4807.038,N,01131.000,E,1,08,,,,,,,";
    const auto padded = [&](std::size_t bodyLength) {
        std::string body = head + std::string(bodyLength - 3 - head.size(), '0');
        return Sentence(body);
    };
    ASSERT_EQ(padded(256).size(), 257u);  // '$' and 256 bytes
    const std::string next = Sentence("GPGGA,120001,4807.039,N,01131.001,E,1,08,,,,,,,");
    const ExpectedFix fixNext{48 + 7.039 / 60, 11 + 31.001 / 60, "12:00:01.000"};
    // A line whose tail, past any buffer of the reader, reads like a sentence
    // body without its '$'.
    const std::string tailLikeSentence = "$" + head + std::string(4000, ' ') + next.substr(1) + "\n";
    RunCases({
        {"256 bytes fit", padded(256) + "\n" + next + "\n", {{kLat, kLon, "12:00:00.000"}, fixNext}, {}},
        {"257 bytes do not", padded(257) + "\n" + next + "\n", {fixNext}, {0, 0, 1}},
        {"a megabyte", padded(1 << 20) + "\r\n" + next + "\r\n", {fixNext}, {0, 0, 1}},
        {"a megabyte at the end of the file", next + "\n" + padded(1 << 20), {fixNext}, {0, 0, 1}},
        {"the tail of a long line is no sentence", tailLikeSentence, {}, {0, 0, 1}},
        {"an overlong sentence we do not read is not counted",
         "$GPGSV,3,1,11" + std::string(5000, ',') + "\n" + next + "\n",
         {fixNext},
         {}},
    });
}

TEST(NmeaLog, LosesNothingWhereTheReadBufferEnds) {
    // Far more than the reader takes from the stream at once, so that
    // sentences and line ends fall across its pieces.
    std::string log;
    std::vector<ExpectedFix> expected;
    const std::vector<std::string> lineEnds = {"\r\n", "\n", "\r"};
    for (int i = 0; i < 4000; ++i) {
        char body[96];
        std::snprintf(body, sizeof body, "GPGGA,%02d%02d%02d,3031.%04d,S,11418.7410,W,1,08,,,,,,,", 10 + i / 3600,
                      i / 60 % 60, i % 60, i);
        log += Sentence(body) + lineEnds[i % 3];
        if (i % 7 == 0) log += "$GPGSV,1,1,00*79\r\n";
    }
    for (int i = 0; i < 4000; ++i) {
        expected.push_back({-(30 + (31 + i * 1e-4) / 60), -(114 + 18.741 / 60), ""});
    }
    // Through a real file as well as memory.
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fwrite(log.data(), 1, log.size(), file);
    std::rewind(file);
    LogTrack fromFile;
    fromFile.fixes.push_back(LogFix{1, 2, std::nullopt, {}});  // replaced, not added to
    fromFile.skipped.unreadable = 5;
    ReadNmeaLog(file, fromFile);
    std::fclose(file);
    ASSERT_GT(log.size(), 200000u);
    for (const LogTrack& track : {ReadLog(log), fromFile}) {
        ASSERT_EQ(track.fixes.size(), expected.size());
        EXPECT_EQ(track.skipped.unreadable, 0);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_NEAR(track.fixes[i].latitude, expected[i].latitude, kDegreeTolerance) << i;
            ASSERT_NEAR(track.fixes[i].longitude, expected[i].longitude, kDegreeTolerance) << i;
            ASSERT_TRUE(track.fixes[i].time.has_value());
            const UtcTime& time = *track.fixes[i].time;
            EXPECT_EQ((time.hour - 10) * 3600 + time.minute * 60 + time.second, i) << i;
        }
    }
}

TEST(NmeaLog, ReadsNothingFromAnEmptyLog) {
    RunCases({
        {"empty", "", {}, {}},
        {"line ends alone", "\r\n\r\n\n\r", {}, {}},
        {"a '$' alone", "$", {}, {}},
    });
}

// A desktop in a locale with a decimal comma reads the same numbers.
TEST(NmeaLog, IgnoresTheProcessLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr && std::setlocale(LC_ALL, "fr_FR.UTF-8") == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    const LogTrack track = ReadLog(kRmc + "\r\n" + Sentence("GPGGA,123519.25,4807.5,N,01131.25,E,1,08,,,,,,,") + "\n");
    std::setlocale(LC_ALL, saved.c_str());
    ExpectTrack(track,
                {{kLat, kLon, "1994-03-23 12:35:19.000"}, {48 + 7.5 / 60, 11 + 31.25 / 60, "1994-03-23 12:35:19.250"}},
                {});
}

TEST(NmeaLog, IsRecognisedByItsContent) {
    const struct {
        std::string head;
        bool isNmea;
        const char* why;
    } cases[] = {
        {kGga + "\r\n" + kRmc + "\r\n", true, "a log from its first byte"},
        {"$GPGSV,3,1,11,03,03,111,00*74\r\n", true, "sentences we do not read: still a log, with no fix"},
        {"Logger v1.2\r\nstarted 2024-03-01 12:00\r\n\r\n" + kGga + "\r\n", true, "after lines of text"},
        {"\xb5\x62\x01\x07\x5c\x00\x00"s + kGga + "\r\n", true, "right after binary data"},
        {"  " + kGga + "\n", true, "indented"},
        {kGga.substr(0, 30), true, "the head ends inside the sentence"},
        {"$GNRMC,", true, "the head ends after the address"},
        {"", false, "empty"},
        {"2015-04-09,20:25:01,30.5212345,114.3123456\r\n", false, "a device file's data line"},
        {"<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"><desc>$GPGGA,123519</desc></gpx>\n", false,
         "an address inside a line of XML"},
        {"{\"type\": \"LineString\", \"note\": \"$GPGGA,1\"}\n", false, "an address inside a JSON string"},
        {"$GPGGA\n", false, "an address without its comma"},
        {"$gpgga,123519\n", false, "lower case"},
        {"$1PGGA,123519\n", false, "a digit first"},
        {"$GPGGAA,123519\n", false, "six address characters"},
        {"$GPGGA,123519,\x01\x02\x03\n", false, "binary bytes in the line"},
        {"!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C\n", false, "AIS alone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(LooksLikeNmeaLog(c.head), c.isNmea);
    }
}

}  // namespace
}  // namespace ostrel
