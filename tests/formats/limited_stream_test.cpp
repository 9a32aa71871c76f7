// LimitedStream: a C stream that gives a file's bytes up to a limit and tells
// a file cut there from one that ended.
#include "limited_stream.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace ostrel {
namespace {

// Every byte the stream gives, read as a reader of a C stream reads.
std::string ReadAll(std::FILE* stream) {
    std::string bytes;
    char chunk[7];  // smaller than anything: many reads
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0) bytes.append(chunk, got);
    return bytes;
}

TEST(LimitedStream, GivesTheBytesUpToTheLimitAndTellsACutFromTheEnd) {
    char path[] = "/tmp/ostrel-limited-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    unlink(path);
    const std::string content(100000, 'n');
    ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    struct {
        std::int64_t limit;
        std::size_t given;
        bool passed;
    } const cases[] = {
        {200000, 100000, false},
        {100000, 100000, false},  // exactly the limit is no cut
        {99999, 99999, true},
        {0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
        LimitedStream stream(fd, c.limit);
        ASSERT_NE(stream.get(), nullptr);
        EXPECT_EQ(ReadAll(stream.get()).size(), c.given);
        EXPECT_EQ(stream.PassedLimit(), c.passed);
        EXPECT_EQ(stream.ReadError(), 0);
        EXPECT_FALSE(std::ferror(stream.get()));
    }
    close(fd);
}

TEST(LimitedStream, AFailedReadIsAnErrorOfTheStream) {
    // The kernel's memory file of this process opens, and fails at byte 0.
    const int fd = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    LimitedStream stream(fd, 1000);
    ASSERT_NE(stream.get(), nullptr);
    EXPECT_EQ(ReadAll(stream.get()), "");
    EXPECT_EQ(stream.ReadError(), EIO);
    EXPECT_TRUE(std::ferror(stream.get()));
    EXPECT_FALSE(stream.PassedLimit());
    close(fd);
}

}  // namespace
}  // namespace ostrel
