// What reading one file through GDAL needs on the calling thread, set up for
// the life of a GdalSession and undone after it: GDAL's messages caught, its
// settings for side files fixed, HTTP requests refused, numbers read the C
// way. All of it is per thread, so sessions on different threads do not
// meet.
#pragma once

#include <cpl_conv.h>
#include <cpl_error.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ostrel {

// A GDAL error handler that drops every message, debug output included (GDAL's
// CPLQuietErrorHandler still prints debug output when CPL_DEBUG is on).
void CPL_STDCALL DropGdalMessage(CPLErr level, CPLErrorNum number, const char* message);

// Registers GDAL's drivers, once for the process and safely from any thread,
// and reads one small KML document so that libkml's lazily built tables
// exist before threads share them. PROJ's own network access (datum grids fetched from its CDN when the
// environment has PROJ_NETWORK=ON) is turned off for the process here too:
// PROJ takes that only as a process-wide setting, and converting a file's
// coordinate system must not reach the network.
void PrepareGdal();

// GDAL settings for the calling thread; the thread's earlier settings come
// back afterwards. Thread-local settings win over the process's and the
// environment's, so a user's GDAL environment cannot turn these off.
class GdalReadingSettings {
public:
    GdalReadingSettings();
    ~GdalReadingSettings();
    GdalReadingSettings(const GdalReadingSettings&) = delete;
    GdalReadingSettings& operator=(const GdalReadingSettings&) = delete;

private:
    std::vector<std::pair<bool, std::string>> m_previous;  // (was set, value) per setting
};

// Refuses every HTTP request GDAL makes on the calling thread. A GeoJSON file
// in the 2008 GeoJSON format may name its coordinate system by a link
// ("crs": {"type": "link", ...}), which GDAL would fetch.
class GdalNoNetwork {
public:
    GdalNoNetwork();
    ~GdalNoNetwork();
    GdalNoNetwork(const GdalNoNetwork&) = delete;
    GdalNoNetwork& operator=(const GdalNoNetwork&) = delete;

    // The first address GDAL asked for, or empty.
    const std::string& refused() const { return m_refused; }

private:
    std::string m_refused;
    friend struct GdalNoNetworkCallback;
};

// Catches GDAL's messages on the calling thread: nothing is printed, and the
// failures (errors, not warnings or debug output) are kept, the first four.
class GdalMessages {
public:
    GdalMessages();
    ~GdalMessages();
    GdalMessages(const GdalMessages&) = delete;
    GdalMessages& operator=(const GdalMessages&) = delete;

    bool failed() const { return !m_failures.empty(); }
    // The failures in order, "; " between them (the parser's own message,
    // with its line, comes first, GDAL's summary after it), with GDAL's name
    // for the file, `gdalPath`, replaced by "file".
    std::string Text(const std::string& gdalPath) const;

private:
    std::vector<std::string> m_failures;
    friend struct GdalMessagesCallback;
};

// All of the above for one reading, messages first so that they also catch
// what the others' set-up and the drivers' first registration say.
class GdalSession {
public:
    GdalSession() { PrepareGdal(); }

    GdalMessages messages;
    GdalReadingSettings settings;
    GdalNoNetwork noNetwork;
    // Some of GDAL's parsing follows the C library's locale: under a decimal
    // comma the GPX driver reads "08:00:00.5" as 08:00:00. The thread reads
    // numbers the C way for the session; other threads are untouched.
    CPLThreadLocaleC numbersTheCWay;
};

}  // namespace ostrel
