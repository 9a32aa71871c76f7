// Reading a log file the way the program does: open it, recognise its head,
// read it from the descriptor.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "ogr_log.hpp"

namespace ostrel::testing {

// Reads `path` as `format`, or as the format its head shows when none is
// given. A file whose head shows none reads as a track with that error.
inline LogTrack ReadLogFile(const std::string& path, std::optional<SourceFormat> format = std::nullopt) {
    LogTrack track;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        track.error = "cannot open " + path;
        return track;
    }
    if (!format) {
        std::string head(kOgrLogHeadSize, '\0');
        const ssize_t got = pread(fd, head.data(), head.size(), 0);
        head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        format = RecognizeOgrLog(head);
    }
    if (format) {
        ReadOgrLog(fd, *format, track);
    } else {
        track.error = "not recognised";
    }
    close(fd);
    return track;
}

// "2021-06-01T08:00:00.250Z", or "-" for a fix without time and "?" for a
// time without date.
inline std::string TimeText(const std::optional<UtcTime>& time) {
    if (!time) return "-";
    if (!time->date) return "?";
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%06.3fZ", time->date->year, time->date->month,
                  time->date->day, time->hour, time->minute, time->second);
    return text;
}

}  // namespace ostrel::testing
