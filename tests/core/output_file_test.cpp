// Files written for the user: whole or not at all, beside their target.
#include "output_file.hpp"
#include "staging_folder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "file_helpers.hpp"

namespace ostrel {
namespace {

using testing::ReadFileBytes;
using testing::TemporaryFolder;

long FilesIn(const std::string& folder) {
    const std::filesystem::directory_iterator listing(folder);
    return static_cast<long>(std::distance(begin(listing), end(listing)));
}

TEST(WriteOutputTest, ReplacesAFileWholeWithTheModeItHad) {
    TemporaryFolder folder;
    const std::string path = folder.path() + "/track.kml";
    Outcome written = WriteOutput(path, "first");
    ASSERT_TRUE(written) << written.Line();
    chmod(path.c_str(), 0640);
    written = WriteOutput(path, "second");
    ASSERT_TRUE(written) << written.Line();
    EXPECT_EQ(ReadFileBytes(path), "second");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(FilesIn(folder.path()), 1) << "nothing of the temporary file is left beside it";
}

TEST(WriteOutputTest, FailuresSayWhereAndWhy) {
    TemporaryFolder folder;
    const Outcome nowhere = WriteOutput(folder.path() + "/no/such/folder/track.gpx", "x");
    EXPECT_FALSE(nowhere);
    EXPECT_EQ(nowhere.Line(), folder.path() + "/no/such/folder/track.gpx: cannot write: No such file or directory");
    EXPECT_EQ(nowhere.failure().what, folder.path() + "/no/such/folder/track.gpx");
    EXPECT_EQ(nowhere.ErrorNumber(), ENOENT) << "for a caller that words the reason itself";
    // A folder where the file should be: the text is not lost into it.
    const Outcome intoFolder = WriteOutput(folder.path(), "x");
    EXPECT_FALSE(intoFolder);
    EXPECT_NE(intoFolder.Line().find("cannot write"), std::string::npos) << intoFolder.Line();
    EXPECT_NE(intoFolder.ErrorNumber(), 0);
}

TEST(WriteOutputTest, WritesThroughWhatIsNoRegularFile) {
    // -o /dev/stdout and the like must not be replaced by a file.
    TemporaryFolder folder;
    const std::string fifo = folder.path() + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const pid_t child = fork();
    if (child == 0) _exit(WriteOutput(fifo, "through the pipe") ? 0 : 1);
    std::FILE* reader = std::fopen(fifo.c_str(), "rb");
    ASSERT_NE(reader, nullptr);
    char text[64] = {};
    const size_t got = std::fread(text, 1, sizeof text - 1, reader);
    std::fclose(reader);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(std::string(text, got), "through the pipe");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    struct stat info {};
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A library that writes to a path of its own (an image or PDF writer) writes
// the temporary file; the target appears only at the commit.
TEST(OutputFileTest, AWriterOfItsOwnWritesTheTemporaryFile) {
    TemporaryFolder folder;
    const std::string target = folder.Write("picture.bmp", "old picture");
    OutputFile file(target);
    const Outcome opened = file.Open();
    ASSERT_TRUE(opened) << opened.Line();
    EXPECT_EQ(std::filesystem::path(file.TemporaryPath()).parent_path(), std::filesystem::path(folder.path()))
        << "beside the target, so that the rename stays on its file system";
    std::FILE* own = std::fopen(file.TemporaryPath().c_str(), "wb");
    ASSERT_NE(own, nullptr);
    std::fputs("new picture", own);
    std::fclose(own);
    EXPECT_EQ(ReadFileBytes(target), "old picture") << "untouched until the commit";
    const Outcome committed = file.Commit();
    ASSERT_TRUE(committed) << committed.Line();
    EXPECT_EQ(ReadFileBytes(target), "new picture");
    EXPECT_EQ(FilesIn(folder.path()), 1);
}

// A writer that gives up, or a rename that fails: no temporary file stays,
// and the target is as it was.
TEST(OutputFileTest, WhatIsNotCommittedLeavesNothingBehind) {
    TemporaryFolder folder;
    const std::string target = folder.Write("track.gpx", "previous track");
    {
        OutputFile file(target);
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("half a tra"));
    }
    EXPECT_EQ(ReadFileBytes(target), "previous track");
    EXPECT_EQ(FilesIn(folder.path()), 1);

    const std::string taken = folder.path() + "/taken";
    std::filesystem::create_directory(taken);
    OutputFile file(taken);
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write("text"));
    const Outcome committed = file.Commit();
    EXPECT_FALSE(committed);
    EXPECT_EQ(committed.Line(), taken + ": cannot write: Is a directory");
    EXPECT_EQ(committed.ErrorNumber(), EISDIR);
    EXPECT_TRUE(std::filesystem::is_directory(taken));
    EXPECT_EQ(FilesIn(folder.path()), 2) << "the target and the folder, no temporary file";
}

// A long output streamed in pieces: the target shows none of them until the
// commit, and an output dropped before it (an interrupted run) leaves the old
// file and nothing else.
TEST(OutputStreamTest, PiecesAppearOnlyAtTheCommit) {
    TemporaryFolder folder;
    const std::string target = folder.Write("summary.csv", "last season");
    {
        OutputStream output;
        ASSERT_TRUE(output.Open(target));
        EXPECT_TRUE(output.ReplacesFile());
        ASSERT_TRUE(output.Write("row 1\n"));
        EXPECT_EQ(ReadFileBytes(target), "last season");
    }
    EXPECT_EQ(ReadFileBytes(target), "last season");
    EXPECT_EQ(FilesIn(folder.path()), 1);

    OutputStream output;
    ASSERT_TRUE(output.Open(target));
    for (const char* row : {"row 1\n", "row 2\n"}) ASSERT_TRUE(output.Write(row));
    const Outcome committed = output.Commit();
    ASSERT_TRUE(committed) << committed.Line();
    EXPECT_EQ(ReadFileBytes(target), "row 1\nrow 2\n");
    EXPECT_EQ(FilesIn(folder.path()), 1);

    // A folder at the target is refused before anything is made.
    OutputStream intoFolder;
    const Outcome refused = intoFolder.Open(folder.path());
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.Line(), folder.path() + ": cannot write: Is a directory");
    EXPECT_EQ(refused.ErrorNumber(), EISDIR);
    OutputStream toStandardOutput;
    ASSERT_TRUE(toStandardOutput.Open(""));
    EXPECT_FALSE(toStandardOutput.ReplacesFile());
}

// A library that makes its files by name makes them in the staging folder;
// each is renamed into place at its commit, with the mode the target had, and
// the rest goes with the folder.
TEST(StagingFolderTest, CommittedFilesReplaceTheirTargetsAndTheRestGoes) {
    TemporaryFolder folder;
    const std::string target = folder.Write("fields.gpkg", "old");
    chmod(target.c_str(), 0640);
    {
        StagingFolder staging(target);
        ASSERT_TRUE(staging.Open());
        std::ofstream(staging.PathOf("out.gpkg")) << "new";
        std::ofstream(staging.PathOf("out.gpkg-journal")) << "journal";
        EXPECT_EQ(FilesIn(folder.path()), 2) << "the target and the staging folder";
        const Outcome committed = staging.Commit("out.gpkg", target);
        ASSERT_TRUE(committed) << committed.Line();
        const Outcome neverMade = staging.Commit("never-made.gpkg", folder.path() + "/other.gpkg");
        EXPECT_EQ(neverMade.Line(), folder.path() + "/other.gpkg: cannot write: No such file or directory");
        EXPECT_EQ(neverMade.ErrorNumber(), ENOENT);
    }
    EXPECT_EQ(ReadFileBytes(target), "new");
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(FilesIn(folder.path()), 1) << "nothing of the staging folder is left";

    StagingFolder nowhere(folder.path() + "/no/such/folder/out.gpkg");
    const Outcome notMade = nowhere.Open();
    EXPECT_FALSE(notMade);
    EXPECT_EQ(notMade.Line(), folder.path() + "/no/such/folder/out.gpkg: cannot write: No such file or directory");
    EXPECT_EQ(notMade.ErrorNumber(), ENOENT);
}

}  // namespace
}  // namespace ostrel
