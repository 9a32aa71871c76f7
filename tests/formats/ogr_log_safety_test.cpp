// What ReadOgrLog must never do: read a file (it is given the document's
// bytes), touch the network, print, or mix up files read at the same time.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ogr_log.hpp"
#include "read_log.hpp"
#include "file_helpers.hpp"
#include "run_process.hpp"

namespace ostrel {
namespace {

using testing::ReadLogFile;
using testing::TemporaryFolder;

// Two points on one track, of which only the first has a time. The tests that need broken input
// cut this text by length, so an edit here moves their cuts: 120 characters end inside the first
// trkpt tag, 150 just after the first two digits of its time.
const char* const kGpx = R"(<?xml version="1.0"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">
<trk><trkseg><trkpt lat="30.1" lon="114.1"><time>2021-06-01T08:00:00Z</time></trkpt>
<trkpt lat="30.2" lon="114.2"/></trkseg></trk></gpx>
)";

// The names of the files in a folder that are opened or read while it
// lives; a listing of the folder itself shows as ".".
class FolderWatch {
public:
    // The watch reports only events that happen after this line, so files written to the folder
    // beforehand leave no trace in it. Being non-blocking lets Touched() stop when the queue is
    // empty instead of waiting for another event.
    explicit FolderWatch(const std::string& folder) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        inotify_add_watch(m_fd, folder.c_str(), IN_OPEN | IN_ACCESS);
    }
    ~FolderWatch() { close(m_fd); }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Drains the queue, so a second call returns only what happened since the first. A name
    // appears once for each event and may therefore repeat.
    std::vector<std::string> Touched() {
        std::vector<std::string> names;
        // The kernel packs event structures into this buffer, so it needs their alignment for the
        // cast below.
        alignas(inotify_event) char buffer[16384];
        // One read may return several events. The loop ends when read gives -1 because nothing is
        // queued.
        for (ssize_t got; (got = read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                names.emplace_back(event->len > 0 ? event->name : ".");
                // Events vary in size: len counts the name together with its padding of zero
                // bytes, and is 0 for an event on the folder itself. Stepping by the header alone
                // would land in the middle of a name.
                at += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    int m_fd;
};

// Sets an environment variable for the life of the object.
class Environment {
public:
    // Keeps the name pointer but not the value: setenv copies both strings into the environment,
    // so a temporary will do as the value, while the name must outlive the object, as a literal
    // does.
    Environment(const char* name, const char* value) : m_name(name) { setenv(name, value, 1); }
    // The variable is removed, not put back to an earlier value.
    ~Environment() { unsetenv(m_name); }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    const char* m_name;
};

// Side files GDAL might look for: PAM files, a KML style file, the other
// documents of a KML folder.
TEST(ReadOgrLogSafety, LooksAtNoOtherFile) {
    // The decoys are written first and each log is watched only while it is read, so an event in
    // the watch comes from the reader and not from this setup.
    TemporaryFolder folder;
    for (const char* name :
         {"walk.gpx.aux.xml", "walk.kml.aux.xml", "styles.kml", "doc.kml", "walk.geojson.aux.xml"}) {
        folder.Write(name, "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document/></kml>");
    }
    // The KML log names its style file twice, once relative and once by absolute path, because a
    // reader given only bytes could still open the absolute one. Its lone Point adds no position,
    // so all three logs give the same two.
    const std::string logs[] = {
        folder.Write("walk.gpx", kGpx),
        folder.Write("walk.kml", R"(<kml xmlns="http://www.opengis.net/kml/2.2"><Document>
<Placemark><styleUrl>styles.kml#line</styleUrl><LineString><coordinates>114.1,30.1 114.2,30.2</coordinates>
</LineString></Placemark><Placemark><styleUrl>)" +
                                     folder.path() + R"(/styles.kml#line</styleUrl><Point>
<coordinates>1,2</coordinates></Point></Placemark>
<NetworkLink><Link><href>doc.kml</href></Link></NetworkLink></Document></kml>)"),
        folder.Write("walk.geojson",
                     R"({"type": "LineString", "coordinates": [[114.1, 30.1], [114.2, 30.2]]})"),
    };
    // A user's GDAL settings that would read side files.
    Environment externalStyles("LIBKML_EXTERNAL_STYLE", "YES");
    // With NO, GDAL is free to list the folder of a file it opens. Such a listing would show as
    // "." and fail the name check below.
    Environment listing("GDAL_DISABLE_READDIR_ON_OPEN", "NO");
    for (const std::string& log : logs) {
        SCOPED_TRACE(log);
        // A new watch for each log keeps the events of one read from being charged to the next.
        FolderWatch watch(folder.path());
        const LogTrack track = ReadLogFile(log);
        EXPECT_EQ(track.error, "");
        EXPECT_EQ(track.fixes.size(), 2u);
        // Strips the folder and the slash after it, since inotify reports bare names: what is left
        // of the path is "walk.gpx", for example.
        const std::string name = log.substr(folder.path().size() + 1);
        // The log itself may be opened any number of times, because ReadLogFile has to fetch its
        // bytes. Any other name fails.
        for (const std::string& touched : watch.Touched()) EXPECT_EQ(touched, name);
    }
}

// External entities and DTDs, pointed at a file whose opening the test
// sees, and at /etc/passwd, whose text must show nowhere.
TEST(ReadOgrLogSafety, NeverReadsExternalEntities) {
    TemporaryFolder folder;
    // A folder apart from the logs, so that reading a log leaves no event in the watch and an
    // empty list is the right result.
    TemporaryFolder targets;
    // The text has the "root:" of /etc/passwd, so one search of the error message covers both this
    // file and the real one.
    const std::string secret = targets.Write("secret", "root:x:0:0:root:/root:/bin/bash\n");
    // The entity "inside" is defined nowhere else, so a log that refers to it can be resolved only
    // by loading this DTD.
    const std::string dtd = targets.Write("outside.dtd", "<!ENTITY inside \"root:x:0:0\">\n");
    struct {
        const char* why;
        std::string prolog;
        const char* reference;
    } const attacks[] = {
        {"a general external entity", "<!DOCTYPE root [<!ENTITY x SYSTEM \"file://" + secret + "\">]>",
         "&x;"},
        {"a file in /etc", "<!DOCTYPE root [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>", "&x;"},
        {"an external DTD", "<!DOCTYPE root SYSTEM \"file://" + dtd + "\">", "&inside;"},
        {"a parameter entity", "<!DOCTYPE root [<!ENTITY % p SYSTEM \"file://" + dtd + "\"> %p;]>",
         "&inside;"},
    };
    for (const auto& attack : attacks) {
        const std::string gpx =
            "<?xml version=\"1.0\"?>\n" + attack.prolog +
            R"(<gpx version="1.1" xmlns="http://www.topografix.com/GPX/1/1"><trk><name>)" + attack.reference +
            "</name><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk></gpx>";
        const std::string kml =
            "<?xml version=\"1.0\"?>\n" + attack.prolog +
            R"(<kml xmlns="http://www.opengis.net/kml/2.2"><Placemark><name>)" + attack.reference +
            "</name><LineString><coordinates>2,1 4,3</coordinates></LineString></Placemark></kml>";
        // Each entry is tried in both formats, with the reference inside a name element where a
        // parser would have to expand it. That makes eight reads in all.
        for (const auto& [name, content] : {std::pair{"a.gpx", gpx}, std::pair{"a.kml", kml}}) {
            SCOPED_TRACE(std::string(attack.why) + " in " + name);
            FolderWatch watch(targets.path());
            const LogTrack track = ReadLogFile(folder.Write(name, content));
            // This sees only the targets folder. For the /etc/passwd entry the check of the error
            // text below does the work.
            EXPECT_TRUE(watch.Touched().empty()) << "a file outside the log was opened";
            EXPECT_EQ(track.error.find("root:"), std::string::npos) << track.error;
            // Refusing the file and reading it without the entity are both accepted, but a file
            // that failed must not also hand over positions.
            EXPECT_TRUE(track.error.empty() || track.fixes.empty());
        }
    }
}

// A server on the loopback address that closes every connection at once
// (so that a client that did connect fails fast) and counts them.
class Listener {
public:
    // The socket is non-blocking because a client can vanish between poll and accept; a blocking
    // accept would then hang the thread and with it the destructor.
    Listener() : m_fd(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The port is left at 0, so the system picks a free one and getsockname reads it back into
        // the same structure. Tests running side by side thus never compete for a fixed port.
        if (bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(m_fd, 16) != 0 ||
            getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "cannot listen on 127.0.0.1";
        }
        m_port = ntohs(address.sin_port);
        // Started last, when the socket listens and the port is known. The flag and the counter it
        // uses were set up before the constructor's body began.
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd waiting{m_fd, POLLIN, 0};
                // The timeout of 20 milliseconds bounds how long the destructor waits for the
                // thread to notice m_stop.
                if (poll(&waiting, 1, 20) <= 0) continue;
                const int client = accept(m_fd, nullptr, nullptr);
                if (client < 0) continue;
                // Counted before the close, so a client that has seen its connection dropped is
                // already in the total.
                ++m_connections;
                close(client);
            }
        });
    }
    // The thread is joined before the descriptor is closed; otherwise it could poll a number that
    // has since been given to another file.
    ~Listener() {
        m_stop = true;
        m_thread.join();
        close(m_fd);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // The path is appended as it stands, so it starts with a slash or is empty for the bare
    // address.
    std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    // Connections since the last call.
    int Connections() { return m_connections.exchange(0); }

private:
    int m_fd;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};

TEST(ReadOgrLogSafety, FetchesNothingOverTheNetwork) {
    // Declared before the variables that point to it, so it is destroyed after they are removed.
    Listener server;
    TemporaryFolder folder;
    Environment externalStyles("LIBKML_EXTERNAL_STYLE", "YES");
    // PROJ would fetch the grids of a datum shift from here.
    Environment projNetwork("PROJ_NETWORK", "ON");
    Environment projEndpoint("PROJ_NETWORK_ENDPOINT", server.Url("").c_str());
    struct {
        const char* name;
        std::string content;
    } const logs[] = {
        {"link.geojson", R"({"type": "FeatureCollection", "crs": {"type": "link", "properties": {"href": ")" +
                             server.Url("/crs") + R"(", "type": "ogcwkt"}}, "features": [{"type": "Feature",
             "properties": {}, "geometry": {"type": "LineString", "coordinates": [[114.1, 30.1], [114.2, 30.2]]}}]})"},
        {"style.kml", R"(<kml xmlns="http://www.opengis.net/kml/2.2"><Document><Placemark><styleUrl>)" +
                          server.Url("/style.kml") +
                          R"(#line</styleUrl><LineString><coordinates>114.1,30.1 114.2,30.2
             </coordinates></LineString></Placemark><NetworkLink><Link><href>)" +
                          server.Url("/more.kml") + "</href></Link></NetworkLink></Document></kml>"},
        {"nad27.geojson",
         R"({"type": "FeatureCollection", "crs": {"type": "name", "properties": {"name": "EPSG:4267"}},
             "features": [{"type": "Feature", "properties": {}, "geometry": {"type": "LineString",
             "coordinates": [[-100.1, 40.1], [-100.2, 40.2]]}}]})"},
        {"link.gpx",
         R"(<gpx version="1.1" xmlns="http://www.topografix.com/GPX/1/1"><metadata><link href=")" +
             server.Url("/") + R"("/></metadata><trk><trkseg><trkpt lat="30.1" lon="114.1"/>
             <trkpt lat="30.2" lon="114.2"/></trkseg></trk></gpx>)"},
    };
    for (const auto& log : logs) {
        SCOPED_TRACE(log.name);
        const LogTrack track = ReadLogFile(folder.Write(log.name, log.content));
        // Checked before the outcome of the read, since a fetch is wrong whether or not the file
        // could be read. The call also resets the count, so each log answers only for itself.
        EXPECT_EQ(server.Connections(), 0) << "the reader connected to " << server.Url("");
        // A coordinate system GDAL may not fetch leaves the positions as
        // they are or fails the file; either way nothing was fetched.
        if (track.error.empty()) {
            EXPECT_EQ(track.fixes.size(), 2u);
        }
    }
}

// GDAL's messages, its debug output included, never reach standard error.
TEST(ReadOgrLogSafety, PrintsNothing) {
    TemporaryFolder folder;
    // Three logs break off in the middle to provoke parser errors, and the whole one brings out
    // debug messages of a normal read.
    const std::string logs[] = {
        folder.Write("cut.gpx", std::string(kGpx).substr(0, 120)),
        folder.Write("cut.kml", "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Placemark>"),
        folder.Write("cut.geojson", "{\"type\": \"LineString\", \"coordinates\": [[1, "),
        folder.Write("good.gpx", kGpx),
    };
    Environment debug("CPL_DEBUG", "ON");
    // Text already waiting in the stream would otherwise be written into the capture file and be
    // taken for the reader's.
    std::fflush(stderr);
    // Redirects the descriptor rather than the stream, so that output written straight to
    // descriptor 2 is caught as well. This copy is the way back.
    const int savedStderr = dup(2);
    const std::string captured = folder.path() + "/stderr";
    const int capture = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // Tested before the redirection, so that a failure here leaves standard error as it was.
    ASSERT_GE(capture, 0);
    dup2(capture, 2);
    for (const std::string& log : logs) ReadLogFile(log);
    // Pushes buffered text into the capture file while descriptor 2 still leads there; after the
    // next line it would escape to the real standard error and go unnoticed.
    std::fflush(stderr);
    dup2(savedStderr, 2);
    close(savedStderr);
    close(capture);
    FILE* file = std::fopen(captured.c_str(), "r");
    // The first 4096 bytes are enough, since a single one fails the test. The resize trims the
    // string to what was read, which is empty for an empty file.
    std::string text(4096, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    EXPECT_EQ(text, "");
}

// A coordinate far beyond the Earth in a projected log (10^70 metres) is a
// position that cannot be read, in lines and outlines alike: GDAL's Web
// Mercator conversion loops without end on it, so it is never handed over.
TEST(ReadOgrLogSafety, ACoordinateBeyondTheEarthIsNoPosition) {
    TemporaryFolder folder;
    // 71 digits, about 1.6 times 10^70.
    const std::string huge = "1" + std::string(70, '5');
    // Left open after "geometry": the test appends a geometry and then closes the feature, the
    // list and the collection.
    const std::string mercator =
        R"({"type": "FeatureCollection", "crs": {"type": "name", "properties": {"name": "urn:ogc:def:crs:EPSG::3857"}},
            "features": [{"type": "Feature", "properties": {}, "geometry": )";
    // Each geometry has three good points and one huge coordinate: in the middle, at the start,
    // and as a negative northing. The outline repeats its huge corner to close the ring, yet is
    // expected to count one unreadable position, not two.
    const std::string geometries[] = {
        R"({"type": "LineString", "coordinates": [[12724600, 3574000], [)" + huge +
            R"(, 3574000], [12724600, 3574100], [12724500, 3574050]]})",
        R"({"type": "MultiPolygon", "coordinates": [[[[)" + huge + R"(, 3574000], [12724600, 3574000],
            [12724600, 3574100], [12724500, 3574050], [)" + huge + R"(, 3574000]]]]})",
        R"({"type": "LineString", "coordinates": [[12724600, -)" + huge + R"(], [12724600, 3574000],
            [12724600, 3574100], [12724500, 3574050]]})",
    };
    for (const std::string& geometry : geometries) {
        SCOPED_TRACE(geometry);
        const LogTrack track = ReadLogFile(folder.Write("far.geojson", mercator + geometry + "}]}"));
        ASSERT_TRUE(track.error.empty()) << track.error;
        // Fatal if it fails, like the check above it, since the loop below says nothing about a
        // track with no positions.
        ASSERT_EQ(track.fixes.size(), 3u);
        EXPECT_EQ(track.skipped.unreadable, 1);
        for (const LogFix& fix : track.fixes) {
            // An easting of 12724600 is about 114.307 degrees and a northing of 3574000 about
            // 30.55, hence the wider tolerance for the latitude. Values still in metres would miss
            // both by far.
            EXPECT_NEAR(fix.longitude, 114.3, 0.01);
            EXPECT_NEAR(fix.latitude, 30.5, 0.1);
        }
    }
}

// The same files on eight threads at once give what they give one at a time:
// GDAL's messages and settings stay with the thread that reads.
TEST(ReadOgrLogSafety, ReadsFilesOnSeveralThreadsAtOnce) {
    TemporaryFolder folder;
    const std::vector<std::string> logs = {
        folder.Write("a.gpx", kGpx),
        folder.Write(
            "b.kml",
            R"(<kml xmlns="http://www.opengis.net/kml/2.2" xmlns:gx="http://www.google.com/kml/ext/2.2">
<Placemark><gx:Track><when>2021-06-01T08:00:00Z</when><gx:coord>114.1 30.1</gx:coord><gx:coord>114.2 30.2</gx:coord>
</gx:Track></Placemark></kml>)"),
        folder.Write("c.geojson",
                     R"({"type": "Polygon", "coordinates": [[[0, 0], [1, 0], [1, 1], [0, 0]]]})"),
        folder.Write("d.geojson", "{\"type\": \"LineString\",\n\"coordinates\": [[1, 2], [3,"),
        folder.Write("e.gpx", std::string(kGpx).substr(0, 150)),
    };
    // The reference results, read before any other thread starts.
    std::vector<LogTrack> alone;
    for (const std::string& log : logs) alone.push_back(ReadLogFile(log));
    // Makes sure the comparison covers both a log that reads well and one that fails, so that the
    // threads have positions and messages to mix up.
    ASSERT_EQ(alone[0].error, "");
    ASSERT_NE(alone[3].error, "");

    constexpr int kThreads = 8;
    constexpr int kRounds = 6;
    // Sized in full before the threads start, so each one appends only to its own inner vector and
    // no lock is needed.
    std::vector<std::vector<LogTrack>> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                for (std::size_t i = 0; i < logs.size(); ++i) {
                    // Each thread starts at a different place in the list, so different formats
                    // and broken files are read together: thread 3 goes through logs 3, 4, 0, 1, 2
                    // in every round.
                    results[t].push_back(ReadLogFile(logs[(i + static_cast<std::size_t>(t)) % logs.size()]));
                }
            }
        });
    }
    // The results may be looked at only after this. The checks stay on the main thread, where an
    // ASSERT can end the test.
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        for (std::size_t n = 0; n < results[t].size(); ++n) {
            // Repeats the rotation used for reading. Rounds are as long as the list, so the read
            // number alone is enough: for thread 3, read 7 is step 2 of round 1, and both (2 + 3)
            // and (7 + 3) modulo 5 give log 0.
            const LogTrack& expected = alone[(n + static_cast<std::size_t>(t)) % logs.size()];
            const LogTrack& got = results[t][n];
            SCOPED_TRACE("thread " + std::to_string(t) + ", read " + std::to_string(n));
            EXPECT_EQ(got.error, expected.error);
            // Fatal, because the loop below indexes both lists by the same number.
            ASSERT_EQ(got.fixes.size(), expected.fixes.size());
            for (std::size_t i = 0; i < got.fixes.size(); ++i) {
                // Compared exactly, without a tolerance, because the same bytes must give the same
                // bits on whichever thread reads them.
                EXPECT_EQ(got.fixes[i].latitude, expected.fixes[i].latitude);
                EXPECT_EQ(got.fixes[i].longitude, expected.fixes[i].longitude);
                EXPECT_EQ(testing::TimeText(got.fixes[i].time), testing::TimeText(expected.fixes[i].time));
            }
        }
    }
}

// A desktop in a locale with a decimal comma reads the same numbers and
// times. (GeoJSON, read by GDAL's own number parser, has no time to show it.)
TEST(ReadOgrLogSafety, IgnoresTheProcessLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied, because a later setlocale call may overwrite the text behind the returned pointer.
    const std::string saved = old != nullptr ? old : "C";
    // A refused locale leaves the current one in place, so skipping here has nothing to undo.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale";
    TemporaryFolder folder;
    const std::string logs[] = {
        folder.Write(
            "a.gpx",
            R"(<gpx version="1.1"><trk><trkseg><trkpt lat="30.25" lon="114.5"><time>2021-06-01T08:00:00.5Z</time>
</trkpt></trkseg></trk></gpx>)"),
        folder.Write(
            "b.kml",
            R"(<kml xmlns="http://www.opengis.net/kml/2.2" xmlns:gx="http://www.google.com/kml/ext/2.2">
<Placemark><gx:Track><when>2021-06-01T08:00:00.5Z</when><gx:coord>114.5 30.25</gx:coord></gx:Track></Placemark></kml>)"),
    };
    for (const std::string& log : logs) {
        SCOPED_TRACE(log);
        const LogTrack track = ReadLogFile(log);
        EXPECT_EQ(track.error, "");
        ASSERT_EQ(track.fixes.size(), 1u);
        // 30.25, 114.5 and 0.5 have exact binary forms, so plain equality holds. A parser that
        // expected a comma would stop at the point and give 30, 114 and 0.
        EXPECT_EQ(track.fixes[0].latitude, 30.25);
        EXPECT_EQ(track.fixes[0].longitude, 114.5);
        // The time is optional, so its presence is settled before it is dereferenced.
        ASSERT_TRUE(track.fixes[0].time.has_value());
        EXPECT_EQ(track.fixes[0].time->second, 0.5);
    }
    std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
}  // namespace ostrel
