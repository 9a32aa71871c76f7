// Reading a log file the way the program does: read it whole, recognise its
// head, and give GDAL the bytes.
#pragma once

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "ogr_log.hpp"

namespace ostrel::testing {

// Reads `path` as `format`, or as the format its head shows when none is
// given. A file whose head shows none reads with that error.
inline LogFile ReadLogTracks(const std::string& path, std::optional<SourceFormat> format = std::nullopt) {
    LogFile file;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        file.error = "cannot open " + path;
        return file;
    }
    const std::string document((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!format) format = RecognizeOgrLog(std::string_view(document).substr(0, kOgrLogHeadSize));
    if (format) {
        ReadOgrLog(document, *format, file);
    } else {
        file.error = "not recognised";
    }
    return file;
}

// The file's tracks one after the other as one record, for the tests of
// how positions and times are read: their fixes in order, what each left
// out, an outline when every track is one, and the file's error.
inline LogTrack ReadLogFile(const std::string& path, std::optional<SourceFormat> format = std::nullopt) {
    const LogFile file = ReadLogTracks(path, format);
    LogTrack joined;
    joined.error = file.error;
    joined.closedOutline = !file.tracks.empty();
    for (const LogTrack& track : file.tracks) {
        joined.fixes.insert(joined.fixes.end(), track.fixes.begin(), track.fixes.end());
        joined.skipped.unreadable += track.skipped.unreadable;
        joined.closedOutline = joined.closedOutline && track.closedOutline;
    }
    return joined;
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
