// The line reader against the C library's own fgets, and its limit.
#include "line_reader.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "file_helpers.hpp"

namespace ostrel {
namespace {

using namespace std::string_literals;
using testing::TemporaryFolder;

constexpr size_t kLine = 256;

// The pieces the C library gives, as C strings.
std::vector<std::string> FgetsPieces(const std::string& bytes) {
    std::vector<std::string> pieces;
    std::FILE* stream = bytes.empty() ? std::fopen("/dev/null", "rb")
                                      : fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    char line[kLine];
    while (std::fgets(line, sizeof line, stream) != nullptr) pieces.emplace_back(line);
    std::fclose(stream);
    return pieces;
}

TEST(LineReader, GivesThePiecesFgetsGives) {
    const std::string cases[] = {
        "",
        "one line without an end",
        "a\r\nb\nc",
        std::string(255, 'x') + "\n" + "after",      // the '\n' alone as the next piece
        std::string(254, 'x') + "\nnext\n",          // 255 bytes through the '\n'
        std::string(600, 'y'),                       // a long line in three pieces
        "\n\n\n",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.substr(0, 40));
        LineReader reader(bytes);
        std::vector<std::string> got;
        char line[kLine];
        while (reader.Next(line, sizeof line)) got.emplace_back(line);
        EXPECT_EQ(got, FgetsPieces(bytes));
        EXPECT_FALSE(reader.PassedLimit());
        EXPECT_EQ(reader.ReadError(), 0);
    }
}

// A NUL byte is copied like any other: what follows it in the piece is
// there for whoever looks past it, as with fgets.
TEST(LineReader, CopiesNulBytesWithinAPiece) {
    const std::string bytes = "ab\0cd\nef"s;
    LineReader reader(bytes);
    char line[kLine];
    ASSERT_TRUE(reader.Next(line, sizeof line));
    EXPECT_EQ(std::string(line, 6), "ab\0cd\n"s);
    EXPECT_EQ(line[6], '\0');
    ASSERT_TRUE(reader.Next(line, sizeof line));
    EXPECT_STREQ(line, "ef");
    EXPECT_FALSE(reader.Next(line, sizeof line));
}

// From a descriptor: a file of exactly the limit is read whole; one byte more
// and the reading stops at the limit, whatever lines it was in.
TEST(LineReader, StopsAtItsLimit) {
    TemporaryFolder folder;
    const std::string bytes = std::string(100, 'a') + "\n" + std::string(200000, 'b') + "\nlast\n";
    const std::string path = folder.Write("file", bytes);
    const long size = static_cast<long>(bytes.size());
    for (const long limit : {size, size - 1, 50L}) {
        SCOPED_TRACE(limit);
        const int descriptor = open(path.c_str(), O_RDONLY);
        ASSERT_GE(descriptor, 0);
        LineReader reader(descriptor, limit);
        std::string read;
        char line[kLine];
        while (reader.Next(line, sizeof line)) read += line;
        close(descriptor);
        EXPECT_EQ(reader.PassedLimit(), limit < size);
        if (limit == size) {
            EXPECT_EQ(read, bytes);
        } else {
            EXPECT_LE(static_cast<long>(read.size()), limit);
            EXPECT_EQ(read, bytes.substr(0, read.size()));
        }
    }
}

TEST(LineReader, AFailedReadEndsTheLinesWithItsError) {
    TemporaryFolder folder;
    const int descriptor = open(folder.path().c_str(), O_RDONLY);  // a folder: every read fails
    ASSERT_GE(descriptor, 0);
    LineReader reader(descriptor, 1000);
    char line[kLine];
    EXPECT_FALSE(reader.Next(line, sizeof line));
    EXPECT_STREQ(line, "");
    EXPECT_EQ(reader.ReadError(), EISDIR);
    close(descriptor);
}

}  // namespace
}  // namespace ostrel
