// "FILE#N" as the commands take it: which operands name a track, and which
// stay paths as they stand.
#include "track_reference.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "file_helpers.hpp"

namespace ostrel {
namespace {

TEST(TrackReference, WhatAnOperandNames) {
    testing::TemporaryFolder folder;
    const std::string log = folder.path() + "/walk.gpx";  // no file of this name, nor with '#' after it
    folder.Write("walk.gpx", "<gpx/>");
    // Files and folders whose own names hold '#': each is itself, not a track.
    const std::string hashFile = folder.Write("a#2", "<gpx/>");
    folder.Write("a", "<gpx/>");
    std::filesystem::create_directories(folder.path() + "/d#1");
    const std::string hashFolder = folder.path() + "/d#1";
    const std::string nested = folder.Write("b#1", "<gpx/>");

    struct {
        std::string operand;
        std::string path;
        int track;
    } const cases[] = {
        {log + "#2", log, 2},
        {log + "#1", log, 1},
        {log + "#1000000", log, 1000000},  // the largest track number
        {log + "#03", log, 3},             // decimal digits, leading zero or not
        {log, log, 0},
        {log + "#0", log + "#0", 0},
        {log + "#", log + "#", 0},
        {log + "#1000001", log + "#1000001", 0},
        {log + "#99999999999999999999", log + "#99999999999999999999", 0},  // beyond int
        {log + "#+3", log + "#+3", 0},
        {log + "#-3", log + "#-3", 0},
        {log + "#12a", log + "#12a", 0},
        {log + "#1.5", log + "#1.5", 0},
        {log + "# 2", log + "# 2", 0},
        {log + "#2 ", log + "#2 ", 0},
        {log + "#0x10", log + "#0x10", 0},
        {"#3", "#3", 0},  // no file before the mark
        {"", "", 0},
        {hashFile, hashFile, 0},
        {hashFolder, hashFolder, 0},
        // The last '#' is the mark: the file before it may hold one of its own.
        {nested + "#3", nested, 3},
        {hashFolder + "#2", hashFolder, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operand);
        const TrackReference reference = ParseTrackReference(c.operand);
        EXPECT_EQ(reference.path, c.path);
        EXPECT_EQ(reference.track, c.track);
    }
}

// A relative operand is looked for from the working folder, as the command
// opens it: "a#2" there is that file; elsewhere, track 2 of "a".
TEST(TrackReference, ARelativeNameIsLookedForWhereTheCommandRuns) {
    testing::TemporaryFolder folder;
    folder.Write("a#2", "<gpx/>");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    const TrackReference here = ParseTrackReference("a#2");
    std::filesystem::current_path(before);
    EXPECT_EQ(here.path, "a#2");
    EXPECT_EQ(here.track, 0);

    const TrackReference elsewhere = ParseTrackReference("a#2");  // no such file where the tests run
    ASSERT_FALSE(std::filesystem::exists("a#2"));
    EXPECT_EQ(elsewhere.path, "a");
    EXPECT_EQ(elsewhere.track, 2);
}

}  // namespace
}  // namespace ostrel
