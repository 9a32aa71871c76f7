// A receiver's day: the NMEA 0183 log a logger writes at 1 Hz, an RMC and a
// GGA sentence each second, for the benchmarks of the log reader.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace ostrel::bench {

inline std::string WithChecksum(const char* body) {
    unsigned sum = 0;
    for (const char* c = body; *c != '\0'; ++c) sum ^= static_cast<unsigned char>(*c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return std::string("$") + body + tail;
}

// "dddmm.mmmmm" of an angle in degrees.
inline void DegreesMinutes(double degrees, int degreeDigits, char* out, std::size_t size) {
    const int whole = static_cast<int>(degrees);
    std::snprintf(out, size, "%0*d%08.5f", degreeDigits, whole, (degrees - whole) * 60.0);
}

// Writes `days` days from 1 March 2024 00:00:00, one epoch a second, walking
// around a field near Wuhan. `noise` sentences the reader passes over (GSV,
// GSA) follow each epoch, to make the file longer without more fixes.
inline void WriteDayLog(std::FILE* out, int days, int noise) {
    const std::string gsv = WithChecksum("GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00");
    const std::string gsa = WithChecksum("GNGSA,A,3,03,04,06,13,14,17,19,22,,,,,1.4,0.7,1.2,1");
    char body[128], lat[20], lon[20];
    for (long epoch = 0; epoch < days * 86400L; ++epoch) {
        const int day = 1 + static_cast<int>(epoch / 86400);
        const int ofDay = static_cast<int>(epoch % 86400);
        const double angle = epoch * 1e-3;
        DegreesMinutes(30.52 + 2e-4 * std::sin(angle), 2, lat, sizeof lat);
        DegreesMinutes(114.31 + 2e-4 * std::cos(angle), 3, lon, sizeof lon);
        const int h = ofDay / 3600, m = ofDay / 60 % 60, s = ofDay % 60;
        std::snprintf(body, sizeof body, "GNRMC,%02d%02d%02d.00,A,%s,N,%s,E,0.012,45.30,%02d%02d24,,,A", h, m, s, lat,
                      lon, day, 3);
        std::fputs(WithChecksum(body).c_str(), out);
        std::snprintf(body, sizeof body, "GNGGA,%02d%02d%02d.00,%s,N,%s,E,1,12,0.7,20.1,M,-10.2,M,,", h, m, s, lat,
                      lon);
        std::fputs(WithChecksum(body).c_str(), out);
        for (int i = 0; i < noise; ++i) std::fputs((i % 2 == 0 ? gsv : gsa).c_str(), out);
    }
}

}  // namespace ostrel::bench
