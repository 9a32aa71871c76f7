// ostrel-cli summary over logs of several tracks: a row for each track, in
// the order of the files and of their tracks, their gaps measured by
// GeographicLib's Planimeter, a copy of a log named by its first file, a log
// of waypoints alone, the cache of a second run and the edits of later
// tracks; the same rows as JSON and as a GeoPackage read back by ogrinfo.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "file_helpers.hpp"
#include "planimeter.hpp"
#include "run_process.hpp"
#include "sample_files.hpp"
#include "text_checks.hpp"
#include "three_track_log.hpp"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using testing::ProcessResult;
using testing::ReadFileBytes;
using testing::RunProcess;
using testing::TemporaryFolder;

using Row = std::map<std::string, std::string>;

// The CSV as rows keyed by the header's names, in file order.
std::vector<Row> ReadCsv(const std::string& text) {
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    std::vector<std::vector<std::string>> lines;
    for (size_t start = 3; start < text.size();) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "every line ends in CR LF";
            break;
        }
        lines.push_back(testing::CsvFields(text.substr(start, end - start)));
        start = end + 2;
    }
    std::vector<Row> rows;
    for (size_t r = 1; r < lines.size(); ++r) {
        EXPECT_EQ(lines[r].size(), lines[0].size()) << "row " << r;
        Row row;
        for (size_t i = 0; i < lines[0].size() && i < lines[r].size(); ++i) row[lines[0][i]] = lines[r][i];
        rows.push_back(row);
    }
    return rows;
}

// The geodesic distance between two positions: half the perimeter of the
// two-cornered polygon GeographicLib's Planimeter measures.
double Distance(const GeoPosition& a, const GeoPosition& b) {
    const testing::PlanimeterFigures figures = testing::Planimeter({a, b});
    EXPECT_TRUE(figures.ran);
    return figures.perimeter / 2.0;
}

struct Gaps {
    int count = 0;
    double longest = 0.0;
    double walked = 0.0;  // the segments' own lengths, for a track along one meridian
};

Gaps GapsOf(const testing::LogTrack& track) {
    Gaps gaps;
    for (size_t s = 0; s < track.segments.size(); ++s) {
        gaps.walked += Distance(track.segments[s].front(), track.segments[s].back());
        if (s == 0) continue;
        ++gaps.count;
        gaps.longest = std::max(gaps.longest, Distance(track.segments[s - 1].back(), track.segments[s].front()));
    }
    return gaps;
}

class LogOfTracks : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [name, sub] : {std::pair{"XDG_CONFIG_HOME", "config"}, {"XDG_CACHE_HOME", "cache"},
                                        {"XDG_DATA_HOME", "data"}}) {
            setenv(name, (m_home.path() + "/" + sub).c_str(), 1);
        }
        m_log = m_folder.Write("day/fields.gpx", testing::GpxOfTracks(m_tracks));
        m_copy = m_folder.Write("day/fields_copy.gpx", ReadFileBytes(m_log));
        m_waypoints = m_folder.Write("day/waypoints.gpx", testing::WaypointsOnlyGpx());
        m_device = m_folder.Copy(testing::SamplePath(testing::kAreaSampleName), "day/" + testing::kAreaSampleName);
    }

    ProcessResult Summary(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {OSTREL_CLI, "summary", Day()});
        return RunProcess(arguments);
    }
    std::string Day() const { return m_folder.path() + "/day"; }
    std::string At(const std::string& name) const { return m_folder.path() + "/" + name; }

    // Every row's file, track and status, as "FILE#TRACK status".
    static std::vector<std::string> Listing(const std::vector<Row>& rows) {
        std::vector<std::string> listing;
        for (const Row& row : rows) listing.push_back(row.at("file") + "#" + row.at("track") + " " + row.at("status"));
        return listing;
    }

    const std::vector<testing::LogTrack> m_tracks = testing::ThreeLogTracks();
    TemporaryFolder m_home;
    TemporaryFolder m_folder;
    std::string m_log, m_copy, m_waypoints, m_device;
};

// The ring walked in two segments is the same field as the ring walked in
// one, also where the receiver's times run on across the gap as if it had
// been walked: the gap's ends are no spikes.
TEST_F(LogOfTracks, ARingWalkedInSegmentsIsFittedAsTheRingWalkedWhole) {
    for (const int secondsAcrossGap : {20, 0}) {
        SCOPED_TRACE(secondsAcrossGap);
        const std::string log = m_folder.Write("timed/fields.gpx", testing::GpxOfTracks(m_tracks, secondsAcrossGap));
        const ProcessResult run = RunProcess({OSTREL_CLI, "summary", log});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<Row> rows = ReadCsv(run.out);
        ASSERT_EQ(rows.size(), 3u) << run.out;
        EXPECT_EQ(rows[1].at("field_status"), "fitted");
        EXPECT_EQ(rows[1].at("field_corners"), rows[0].at("field_corners"));
        EXPECT_EQ(rows[1].at("points_removed"), "0");
        EXPECT_NEAR(std::stod(rows[1].at("field_area_m2")), std::stod(rows[0].at("field_area_m2")),
                    0.02 * std::stod(rows[0].at("field_area_m2")));
    }
}

TEST_F(LogOfTracks, ARowForEachTrackInTheOrderOfFilesAndTracks) {
    const ProcessResult run = Summary({});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<Row> rows = ReadCsv(run.out);
    ASSERT_EQ(Listing(rows), (std::vector<std::string>{
                                 m_log + "#1 read", m_log + "#2 read", m_log + "#3 read",
                                 m_copy + "#1 read", m_copy + "#2 read", m_copy + "#3 read",
                                 m_waypoints + "#1 waypoints", m_device + "#1 read"}))
        << run.out;

    struct {
        const char* kind;
    } const kinds[] = {{"Area"}, {"Area"}, {"Distance"}};
    for (size_t copy = 0; copy < 2; ++copy) {
        for (size_t t = 0; t < m_tracks.size(); ++t) {
            const Row& row = rows[copy * 3 + t];
            SCOPED_TRACE(row.at("file") + "#" + row.at("track"));
            const Gaps gaps = GapsOf(m_tracks[t]);
            size_t points = 0;
            for (const auto& segment : m_tracks[t].segments) points += segment.size();
            EXPECT_EQ(row.at("track_name"), m_tracks[t].name);
            EXPECT_EQ(row.at("kind"), kinds[t].kind);
            EXPECT_EQ(row.at("points"), std::to_string(points));
            EXPECT_EQ(row.at("gaps"), std::to_string(gaps.count));
            if (gaps.count == 0) {
                EXPECT_EQ(row.at("longest_gap_m"), "");
            } else {
                EXPECT_NEAR(std::stod(row.at("longest_gap_m")), gaps.longest, 0.006);
            }
            EXPECT_EQ(row.at("sha256"), rows[0].at("sha256")) << "one file's bytes, and its copy's";
            // The copy's tracks name the first file; the first file's own tracks name none.
            EXPECT_EQ(row.at("duplicate_of"), copy == 0 ? "" : m_log);
        }
    }
    // The road's length is its segments' own, the gaps between them not walked.
    EXPECT_NEAR(std::stod(rows[2].at("track_length_m")), GapsOf(m_tracks[2]).walked, 0.02);

    const Row& waypoints = rows[6];
    EXPECT_EQ(waypoints.at("points"), "4");
    EXPECT_NE(waypoints.at("reason").find("waypoints"), std::string::npos) << waypoints.at("reason");
    EXPECT_EQ(waypoints.at("duplicate_of"), "");
    const Row& device = rows[7];
    EXPECT_EQ(device.at("track_name"), "");
    EXPECT_EQ(device.at("gaps"), "0");
    EXPECT_EQ(device.at("duplicate_of"), "");
    for (const Row& row : rows) EXPECT_NE(row.at("duplicate_of"), row.at("file"));
    // The waypoints are no file skipped.
    EXPECT_EQ(run.err.find("skipped"), std::string::npos) << run.err;
}

// A second run with the cache gives the first run's bytes, from the cache:
// a log changed under the same size and time keeps its old rows there. The
// edit of a later track, put beside the file or taken away, is seen at once.
TEST_F(LogOfTracks, TheCacheKeepsAFilesRowsAndSeesTheEditsOfItsTracks) {
    const std::string cache = At("summary.cache");
    const ProcessResult first = Summary({"--cache", cache});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const ProcessResult second = Summary({"--cache", cache});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.out, first.out);
    EXPECT_EQ(second.err, first.err);

    // The same bytes but one: a name of the same length, the file's time put back.
    std::string bytes = ReadFileBytes(m_log);
    const size_t name = bytes.find("Split ring");
    ASSERT_NE(name, std::string::npos);
    bytes.replace(name, 10, "Whole ring");
    const fs::file_time_type written = fs::last_write_time(m_log);
    m_folder.Write("day/fields.gpx", bytes);
    fs::last_write_time(m_log, written);
    EXPECT_EQ(Summary({"--cache", cache}).out, first.out) << "the rows kept in the cache";
    EXPECT_NE(Summary({}).out.find("Whole ring"), std::string::npos) << "read afresh without it";
    m_folder.Write("day/fields.gpx", ReadFileBytes(m_copy));
    fs::last_write_time(m_log, written);

    const auto editStatus = [](const std::vector<Row>& rows) {
        std::vector<std::string> statuses;
        for (const Row& row : rows) statuses.push_back(row.at("edit_status"));
        return statuses;
    };
    // An edit of track 2 that is no edit: ignored with its reason, on that track alone.
    const std::string edit = m_folder.Write("day/fields.gpx.track2.ostrel.json", "not an edit\n");
    for (const char* step : {"first run after the edit", "second run after the edit"}) {
        SCOPED_TRACE(step);
        const ProcessResult cached = Summary({"--cache", cache});
        ASSERT_EQ(cached.exitCode, 0) << cached.err;
        const std::vector<Row> rows = ReadCsv(cached.out);
        ASSERT_EQ(rows.size(), 8u) << "the edit is no file of the folder";
        const std::vector<std::string> statuses = editStatus(rows);
        EXPECT_EQ(statuses[0], "none");
        EXPECT_EQ(statuses[1].rfind("ignored", 0), 0u) << statuses[1];
        EXPECT_EQ(statuses[2], "none");
        EXPECT_EQ(statuses[4], "none") << "the copy has no edit of its own";
        EXPECT_EQ(cached.out, Summary({}).out);
    }
    // Taken away again: the rows are those of a log with no edit.
    fs::remove(edit);
    const ProcessResult cached = Summary({"--cache", cache});
    ASSERT_EQ(cached.exitCode, 0) << cached.err;
    EXPECT_EQ(editStatus(ReadCsv(cached.out))[1], "none");
    EXPECT_EQ(cached.out, first.out);
}

TEST_F(LogOfTracks, JsonHoldsTheSameRows) {
    const ProcessResult run = Summary({"--format", "json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(testing::IsValidJson(run.out)) << run.out;
    const nlohmann::json files = nlohmann::json::parse(run.out).at("files");
    ASSERT_EQ(files.size(), 8u);
    for (size_t t = 0; t < m_tracks.size(); ++t) {
        const nlohmann::json& row = files[t];
        SCOPED_TRACE(t + 1);
        const Gaps gaps = GapsOf(m_tracks[t]);
        EXPECT_EQ(row.at("file"), m_log);
        EXPECT_EQ(row.at("track"), t + 1);
        EXPECT_EQ(row.at("track_name"), m_tracks[t].name);
        EXPECT_EQ(row.at("gaps"), gaps.count);
        if (gaps.count == 0) {
            EXPECT_TRUE(row.at("longest_gap_m").is_null());
        } else {
            EXPECT_NEAR(row.at("longest_gap_m").get<double>(), gaps.longest, 0.006);
        }
        EXPECT_TRUE(row.at("duplicate_of").is_null());
        EXPECT_EQ(files[3 + t].at("duplicate_of"), m_log);
    }
    EXPECT_EQ(files[6].at("file"), m_waypoints);
    EXPECT_EQ(files[6].at("status"), "waypoints");
}

TEST_F(LogOfTracks, GeoPackageHoldsATrackFeatureForEachTrack) {
    const std::string gpkg = At("summary.gpkg");
    const ProcessResult run = Summary({"-o", gpkg});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto Sql = [&](const std::string& sql) {
        const ProcessResult read = RunProcess({"/usr/bin/env", "ogrinfo", "-ro", "-q", gpkg, "-sql", sql});
        EXPECT_EQ(read.exitCode, 0) << read.err;
        return read.out;
    };
    struct {
        std::string sql;
        std::vector<std::string> lines;  // each in ogrinfo's words
    } const cases[] = {
        {"SELECT COUNT(*) AS n FROM tracks WHERE file = '" + m_log + "'", {"n (Integer) = 3"}},
        {"SELECT COUNT(*) AS n FROM tracks WHERE duplicate_of = '" + m_log + "'", {"n (Integer) = 3"}},
        // The two rings are fields; the road is none.
        {"SELECT group_concat(track) AS t FROM fields WHERE file = '" + m_log + "'", {"t (String) = 1,2"}},
        {"SELECT track, track_name, gaps, ST_NPoints(geom) AS positions FROM tracks WHERE file = '" + m_log +
             "' ORDER BY track",
         {"track (Integer) = 1", "track_name (String) = " + m_tracks[0].name, "gaps (Integer) = 0",
          "positions (Integer) = 41", "track (Integer) = 2", "track_name (String) = Split ring", "gaps (Integer) = 1",
          "positions (Integer) = 37", "track (Integer) = 3", "track_name (String) = Road & lane",
          "gaps (Integer) = 2", "positions (Integer) = 33"}},
        {"SELECT file, status FROM skipped", {"file (String) = " + m_waypoints, "status (String) = waypoints"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const std::string out = Sql(c.sql);
        size_t at = 0;
        for (const std::string& line : c.lines) {
            const size_t found = out.find("  " + line + "\n", at);
            EXPECT_NE(found, std::string::npos) << line << "\n" << out;
            if (found != std::string::npos) at = found;
        }
    }
}

}  // namespace
}  // namespace ostrel
