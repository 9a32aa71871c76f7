// 导出所列 without the window: the rows listed, in the list's order, as the
// summary writes them, with the .csvt beside; another extension or a folder
// that is not there leaves nothing. The GeoPackage of the files listed, read
// back with ogrinfo.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "archive_export.hpp"
#include "archive_layers.hpp"
#include "archive_reading.hpp"
#include "file_helpers.hpp"
#include "run_process.hpp"
#include "sample_files.hpp"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::TemporaryFolder;

// Fills just the columns these tests need. areaKind is set by hand to agree with the "Area" text,
// because nothing here derives one from the other.
SummaryRecord Row(const char* file, const char* area) {
    SummaryRecord record;
    record.values[kFileColumn] = file;
    record.values[kStatusColumn] = "read";
    record.values[kKindColumn] = "Area";
    record.values[kStampColumn] = "2015-04-09T08:00:00+08:00";
    record.values[kAreaM2Column] = area;
    record.areaKind = true;
    return record;
}

ArchiveList ListOf(const std::vector<SummaryRecord>& records) {
    std::vector<ArchiveRow> rows;
    for (const SummaryRecord& record : records) rows.emplace_back(record);
    ArchiveList list;
    list.Add(std::move(rows));
    return list;
}

// The filter drops row 0, since "one.nmea" has no t. Sorting by area downwards puts 300.25 before
// 7 before 2, which is the index order 1, 3, 2 used for the expected file.
TEST(ExportListedRows, WritesTheRowsListedInTheListsOrderAsTheSummaryDoes) {
    const std::vector<SummaryRecord> records = {Row("/a/one.nmea", "10.5"), Row("/a/two.nmea", "300.25"),
                                                Row("/a/three.nmea", "2"), Row("=total.nmea", "7")};
    ArchiveList list = ListOf(records);
    ArchiveFilter filter;
    filter.name = "t";  // two, three and =total, which a spreadsheet would run
    list.SetFilter(filter);
    list.SortBy(ArchiveColumn::AreaM2, false);
    TemporaryFolder folder;
    // The upper-case extension shows that CSV is recognised in any case; the types file still gets
    // a lower-case .csvt on the same stem.
    const std::string path = folder.path() + "/listed.CSV";
    ASSERT_TRUE(ExportListedRows(list, path));

    // The expected bytes come from SummaryWriter itself, fed the original records, so the export
    // must treat a cell such as "=total.nmea" exactly as the summary does.
    SummaryWriter expected(SummaryFormat::Csv);
    for (const std::size_t i : {1, 3, 2}) expected.Add(records[i]);
    EXPECT_EQ(ReadFileBytes(path), expected.Finish());
    EXPECT_EQ(ReadFileBytes(folder.path() + "/listed.csvt"), SummaryCsvTypes());
}

TEST(ExportListedRows, RefusesWhatItCannotWriteAndLeavesNothing) {
    const ArchiveList list = ListOf({Row("/a/one.nmea", "1")});
    TemporaryFolder folder;
    // Two cases fail on the extension and one on the folder. The message has to give the cause and
    // also the path that was asked for.
    const struct {
        std::string path;
        const char* because;
    } cases[] = {
        {folder.path() + "/listed.gpkg", "CSV"},
        {folder.path() + "/listed.txt", "CSV"},
        {folder.path() + "/missing/listed.csv", "No such file or directory"},
    };
    for (const auto& c : cases) {
        const Outcome written = ExportListedRows(list, c.path);
        ASSERT_FALSE(written) << c.path;
        EXPECT_NE(written.Line().find(c.because), std::string::npos) << written.Line();
        EXPECT_NE(written.Line().find(c.path), std::string::npos) << written.Line();
    }
    // Checked after all the cases, so a partial file, a stray .csvt or a newly created "missing"
    // folder from any of them fails here.
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

// Features of each layer, as ogrinfo counts them.
std::map<std::string, int> LayerCounts(const std::string& path) {
    const testing::ProcessResult info = testing::RunProcess({"/usr/bin/ogrinfo", "-ro", "-so", "-al", path});
    std::map<std::string, int> counts;
    // Carries the latest layer name forward to the count line that follows it in ogrinfo's output.
    // If the tool prints nothing usable the map stays empty, and the comparison with the expected
    // counts fails.
    std::string layer;
    std::istringstream lines(info.out);
    for (std::string line; std::getline(lines, line);) {
        // rfind with position 0 tests for a prefix; 12 and, below, 15 are the lengths of the two
        // prefixes.
        if (line.rfind("Layer name: ", 0) == 0) layer = line.substr(12);
        if (line.rfind("Feature Count: ", 0) == 0) counts[layer] = std::stoi(line.substr(15));
    }
    return counts;
}

TEST(WriteArchiveLayers, WritesTheFilesListedWithTheirShapesFromTheCache) {
    TemporaryFolder archive;
    // The cache and the results go to a second folder, so they do not land in the archive folder
    // being read.
    TemporaryFolder out;
    const std::string area = archive.Copy(testing::SamplePath(testing::kAreaSampleName), testing::kAreaSampleName);
    const std::string track =
        archive.Copy(testing::SamplePath(testing::kVehicleSampleName), testing::kVehicleSampleName);
    // This file is read into the cache with the others but is not passed to WriteArchiveLayers, so
    // its features would upset the counts below if the whole cache were exported.
    archive.Copy(testing::SamplePath(testing::kDistanceSampleName), testing::kDistanceSampleName);  // not listed
    const std::string cache = out.path() + "/archive.sqlite";
    // The archive's reading fills the cache, shapes and all, as the window's does.
    {
        // Start returns before the reading is done, hence the polling. The scope destroys the
        // reader before WriteArchiveLayers is given the same cache.
        ArchiveReading reading;
        reading.Start(archive.path(), cache, 1);
        while (!reading.Progress().finished) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const std::string target = out.path() + "/listed.gpkg";
    const Outcome written = WriteArchiveLayers({area, track}, target, cache);
    ASSERT_TRUE(written) << written.Line();
    // Comparing whole maps also requires the "skipped" layer to exist with no features in it, and
    // no further layer to appear.
    EXPECT_EQ(LayerCounts(target), (std::map<std::string, int>{{"tracks", 2}, {"fields", 1}, {"parcels", 1}, {"skipped", 0}}));

    // Without the cache the files are read again, to the same layers.
    const std::string again = out.path() + "/again.gpkg";
    ASSERT_TRUE(WriteArchiveLayers({area, track}, again, ""));
    EXPECT_EQ(LayerCounts(again), LayerCounts(target));
}

TEST(WriteArchiveLayers, FilesThatAreNoLongerMeasurementsOrAPlaceThatCannotBeWrittenLeaveNothing) {
    TemporaryFolder out;
    // The file is never created, and the empty cache path below leaves no stored reading to fall
    // back on.
    const std::string gone = out.path() + "/gone.nmea";
    const Outcome none = WriteArchiveLayers({gone}, out.path() + "/listed.gpkg", "");
    ASSERT_FALSE(none);
    EXPECT_NE(none.Line().find("none of the files listed"), std::string::npos) << none.Line();
    // The sample itself is readable, so what stops this call is the missing target folder.
    const Outcome nowhere =
        WriteArchiveLayers({testing::SamplePath(testing::kAreaSampleName)}, out.path() + "/missing/listed.gpkg", "");
    EXPECT_FALSE(nowhere);
    EXPECT_TRUE(fs::is_empty(out.path()));
}

}  // namespace
}  // namespace ostrel
