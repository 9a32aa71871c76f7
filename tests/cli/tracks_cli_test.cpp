// One track of a log named as FILE#N, through inspect, export and report,
// run as a user runs them: the track's own points, name and gaps, a track
// beyond the file refused in one line, and the report's pages read back by
// poppler's pdfinfo and pdftotext.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "file_helpers.hpp"
#include "planimeter.hpp"
#include "run_process.hpp"
#include "sample_files.hpp"
#include "three_track_log.hpp"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using testing::ProcessResult;
using testing::RunProcess;
using testing::TemporaryFolder;

double Distance(const GeoPosition& a, const GeoPosition& b) {
    const testing::PlanimeterFigures figures = testing::Planimeter({a, b});
    EXPECT_TRUE(figures.ran);
    return figures.perimeter / 2.0;
}

class TrackOfALog : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [name, sub] : {std::pair{"XDG_CONFIG_HOME", "config"}, {"XDG_CACHE_HOME", "cache"},
                                        {"XDG_DATA_HOME", "data"}}) {
            setenv(name, (m_home.path() + "/" + sub).c_str(), 1);
        }
        m_log = m_folder.Write("fields.gpx", testing::GpxOfTracks(m_tracks));
        m_waypoints = m_folder.Write("corners.gpx", testing::WaypointsOnlyGpx());
        m_device = m_folder.Copy(testing::SamplePath(testing::kAreaSampleName), testing::kAreaSampleName);
    }

    static ProcessResult Cli(const std::string& command, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {OSTREL_CLI, command});
        return RunProcess(arguments);
    }
    std::string At(const std::string& name) const { return m_folder.path() + "/" + name; }

    // The report's pages, as pdfinfo counts them; 0 when it cannot read the file.
    static int Pages(const std::string& pdf) {
        const ProcessResult info = RunProcess({"/usr/bin/env", "pdfinfo", pdf});
        std::smatch m;
        if (info.exitCode != 0 || !std::regex_search(info.out, m, std::regex("\nPages: +(\\d+)\n"))) return 0;
        return std::stoi(m[1]);
    }
    static std::string Text(const std::string& pdf) {
        const ProcessResult text = RunProcess({"/usr/bin/env", "pdftotext", "-enc", "UTF-8", pdf, "-"});
        EXPECT_EQ(text.exitCode, 0) << text.err;
        return text.out;
    }

    const std::vector<testing::LogTrack> m_tracks = testing::ThreeLogTracks();
    TemporaryFolder m_home;
    TemporaryFolder m_folder;
    std::string m_log, m_waypoints, m_device;
};

TEST_F(TrackOfALog, InspectGivesTheTrackNamed) {
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const testing::LogTrack& track = m_tracks[static_cast<size_t>(n - 1)];
        const ProcessResult run = Cli("inspect", {m_log + "#" + std::to_string(n), "--json"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const nlohmann::json json = nlohmann::json::parse(run.out);
        EXPECT_EQ(json.at("track"), n);
        EXPECT_EQ(json.at("trackCount"), 3);
        EXPECT_EQ(json.at("trackName"), track.name);
        // Where each segment after the first begins, in the track's points; the gaps before them.
        std::vector<size_t> starts;
        size_t points = 0;
        double longest = 0.0;
        for (size_t s = 0; s < track.segments.size(); ++s) {
            if (s > 0) {
                starts.push_back(points);
                longest = std::max(longest, Distance(track.segments[s - 1].back(), track.segments[s].front()));
            }
            points += track.segments[s].size();
        }
        EXPECT_EQ(json.at("segmentStarts").get<std::vector<size_t>>(), starts);
        EXPECT_EQ(json.at("gaps"), starts.size());
        EXPECT_EQ(json.at("count"), points);
        ASSERT_EQ(json.at("points").size(), points);
        EXPECT_NEAR(json.at("points")[points - 1].at("latitude").get<double>(), track.segments.back().back().latitude,
                    1e-7);
        if (starts.empty()) {
            EXPECT_TRUE(json.at("longestGap").is_null() || json.at("longestGap") == 0) << json.at("longestGap");
        } else {
            EXPECT_NEAR(json.at("longestGap").get<double>(), longest, 0.006);
        }

        // The text says the same, the gaps as the results word them.
        const ProcessResult text = Cli("inspect", {m_log + "#" + std::to_string(n)});
        ASSERT_EQ(text.exitCode, 0) << text.err;
        EXPECT_NE(text.out.find("\ntrack: " + std::to_string(n) + " of 3: " + track.name + "\n"), std::string::npos)
            << text.out;
        std::smatch gapLine;
        const bool hasGapLine = std::regex_search(text.out, gapLine, std::regex("缺口: (\\d+)处\\(([^)]*)\\), 最长([0-9.]+)m"));
        EXPECT_EQ(hasGapLine, !starts.empty()) << text.out;
        if (hasGapLine) {
            EXPECT_EQ(gapLine[1], std::to_string(starts.size()));
            EXPECT_EQ(gapLine[2], n == 3 ? "未计入" : "直线闭合") << "the road is a distance, the ring an area";
            EXPECT_NEAR(std::stod(gapLine[3]), longest, 0.006);
        }
    }
    // Without a number: the first track, and how many there are.
    const ProcessResult first = Cli("inspect", {m_log, "--json"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(nlohmann::json::parse(first.out).at("track"), 1);
    EXPECT_EQ(nlohmann::json::parse(first.out).at("trackName"), m_tracks[0].name);
}

TEST_F(TrackOfALog, ATrackBeyondTheFileIsRefusedInOneLine) {
    const std::string out = At("out.geojson");
    struct {
        std::string command;
        std::vector<std::string> arguments;
        std::string line;
    } const cases[] = {
        {"inspect", {m_log + "#4"}, m_log + ": no such track: the file holds 3 tracks"},
        {"inspect", {m_log + "#4", "--json"}, m_log + ": no such track: the file holds 3 tracks"},
        {"inspect", {m_log + "#1000000"}, m_log + ": no such track: the file holds 3 tracks"},
        {"inspect", {m_device + "#2"}, m_device + ": no such track: the file holds 1 track"},
        {"export", {m_log + "#4", "--format", "geojson"}, m_log + ": no such track: the file holds 3 tracks"},
        {"export", {m_log + "#4", "-o", out}, m_log + ": no such track: the file holds 3 tracks"},
        {"export", {m_device + "#2", "--format", "gpx"}, m_device + ": no such track: the file holds 1 track"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command + " " + c.arguments.front());
        const ProcessResult run = Cli(c.command, c.arguments);
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_EQ(run.err, "ostrel-cli: " + c.line + "\n");
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(At("out.outline.geojson")));
}

// A file whose own name ends in "#2" is that file, beside a log it would
// otherwise name a track of.
TEST_F(TrackOfALog, AFileNamedWithTheMarkIsItself) {
    const std::vector<testing::LogTrack> road{m_tracks[2]};
    const std::string named = m_folder.Write("fields.gpx#2", testing::GpxOfTracks(road));
    const ProcessResult run = Cli("inspect", {named, "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json.at("trackCount"), 1);
    EXPECT_EQ(json.at("trackName"), "Road & lane");
}

// Each segment a line of its own (a MultiLineString for a track of several),
// so that no reader draws a gap as walked; GPX keeps them as its trksegs.
TEST_F(TrackOfALog, ExportWritesTheTracksOwnPointsSegmentBySegment) {
    for (int n : {1, 3}) {
        SCOPED_TRACE(n);
        const testing::LogTrack& track = m_tracks[static_cast<size_t>(n - 1)];
        const ProcessResult run = Cli("export", {m_log + "#" + std::to_string(n), "--format", "geojson"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const nlohmann::json collection = nlohmann::json::parse(run.out);
        ASSERT_EQ(collection.at("features").size(), 1u);
        const nlohmann::json& geometry = collection.at("features")[0].at("geometry");
        const bool several = track.segments.size() > 1;
        EXPECT_EQ(geometry.at("type"), several ? "MultiLineString" : "LineString");
        const nlohmann::json lines = several ? geometry.at("coordinates") : nlohmann::json::array({geometry.at("coordinates")});
        ASSERT_EQ(lines.size(), track.segments.size());
        for (size_t s = 0; s < lines.size(); ++s) {
            const std::vector<GeoPosition>& points = track.segments[s];
            ASSERT_EQ(lines[s].size(), points.size()) << "segment " << s;
            for (size_t i = 0; i < points.size(); ++i) {
                EXPECT_NEAR(lines[s][i][0].get<double>(), points[i].longitude, 1e-7) << s << ", " << i;
                EXPECT_NEAR(lines[s][i][1].get<double>(), points[i].latitude, 1e-7) << s << ", " << i;
            }
        }
    }
    // A GPX or KML export read back has the same segments, and so the same gaps.
    const ProcessResult original = Cli("inspect", {m_log + "#3", "--json"});
    for (const char* name : {"road.gpx", "road.kml"}) {
        SCOPED_TRACE(name);
        const std::string exported = m_folder.path() + "/" + name;
        ASSERT_EQ(Cli("export", {m_log + "#3", "-o", exported}).exitCode, 0);
        const ProcessResult again = Cli("inspect", {exported, "--json"});
        ASSERT_EQ(again.exitCode, 0) << again.err;
        const nlohmann::json read = nlohmann::json::parse(again.out);
        EXPECT_EQ(read.at("segmentStarts"), nlohmann::json::parse(original.out).at("segmentStarts"));
        EXPECT_EQ(read.at("longestGap"), nlohmann::json::parse(original.out).at("longestGap"));
    }
}

TEST_F(TrackOfALog, ReportGivesAPagePerTrackAsked) {
    struct {
        std::vector<std::string> paths;
        int pages;
        std::vector<std::string> names;  // as the pages name their files, in order
    } const cases[] = {
        {{m_log}, 3, {"fields.gpx#1（北地, 一号）", "fields.gpx#2（Split ring）", "fields.gpx#3（Road & lane）"}},
        {{m_log + "#2"}, 1, {"fields.gpx#2（Split ring）"}},
        {{m_log + "#3", m_device}, 2, {"fields.gpx#3（Road & lane）", testing::kAreaSampleName}},
        {{m_log + "#2", m_log + "#3"}, 2, {"fields.gpx#2（Split ring）", "fields.gpx#3（Road & lane）"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paths.back());
        const std::string pdf = At("report.pdf");
        std::vector<std::string> arguments = c.paths;
        arguments.insert(arguments.end(), {"-o", pdf, "--map", "none"});
        const ProcessResult run = Cli("report", arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(Pages(pdf), c.pages);
        const std::string text = Text(pdf);
        size_t at = 0;
        for (const std::string& name : c.names) {
            const size_t found = text.find("文件：" + name, at);
            EXPECT_NE(found, std::string::npos) << name << "\n" << text;
            if (found != std::string::npos) at = found + 1;
        }
        fs::remove(pdf);
    }
}

TEST_F(TrackOfALog, ReportSkipsALogOfWaypointsWithTheReason) {
    const std::string pdf = At("report.pdf");
    const ProcessResult run = Cli("report", {m_waypoints, m_log + "#1", "-o", pdf, "--map", "none"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("ostrel-cli: " + m_waypoints + ": skipped: only waypoints (4), no track or route"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(Pages(pdf), 1);

    // Nothing else to report: no PDF at all.
    const std::string none = At("none.pdf");
    const ProcessResult alone = Cli("report", {m_waypoints, "-o", none, "--map", "none"});
    EXPECT_EQ(alone.exitCode, 3);
    EXPECT_NE(alone.err.find("only waypoints"), std::string::npos) << alone.err;
    EXPECT_FALSE(fs::exists(none));
}

}  // namespace
}  // namespace ostrel
