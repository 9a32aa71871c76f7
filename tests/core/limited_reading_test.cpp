// LimitedReading and ReadToEnd: a file's bytes up to a limit, each seen once
// and in order, and the whole of a file read in place.
#include "limited_reading.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace ostrel {
namespace {

// An unnamed file holding `bytes`, read from its start.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& bytes) {
        char path[] = "/tmp/ostrel-reading-XXXXXX";
        m_fd = mkstemp(path);
        unlink(path);
        EXPECT_EQ(write(m_fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        lseek(m_fd, 0, SEEK_SET);
    }
    ~ScratchFile() { close(m_fd); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
};

// The size the file had when opened is a hint: a file that grew or shrank
// since is read whole all the same, and the limit still cuts it off.
TEST(ReadToEnd, ReadsTheWholeFileWhateverSizeWasExpected) {
    std::string content(200000, 'x');
    for (std::size_t i = 0; i < content.size(); i += 7) content[i] = static_cast<char>('a' + i % 26);
    struct {
        const char* why;
        std::size_t expected;
        std::int64_t limit;
        std::size_t given;
        bool passedLimit;
    } const cases[] = {
        {"the size it has", 200000, 1 << 20, 200000, false},
        {"no size known", 0, 1 << 20, 200000, false},
        {"grown since it was opened", 1000, 1 << 20, 200000, false},
        {"shrunk since it was opened", 500000, 1 << 20, 200000, false},
        {"exactly the limit", 200000, 200000, 200000, false},
        {"past the limit", 200000, 150000, 150000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const ScratchFile file(content);
        std::string seen;
        LimitedReading reading(file.fd(), c.limit, [&seen](std::string_view bytes) { seen += bytes; });
        const std::string bytes = ReadToEnd(reading, c.expected);
        EXPECT_EQ(bytes, content.substr(0, c.given));
        EXPECT_EQ(seen, bytes) << "every byte given out is seen, once and in order";
        EXPECT_EQ(reading.PassedLimit(), c.passedLimit);
        EXPECT_EQ(reading.ReadError(), 0);
    }
}

}  // namespace
}  // namespace ostrel
