// The one wording of every way a load can fail, as the command-line tool and
// the summary show it.
#include "load_status.hpp"

#include <gtest/gtest.h>

#include <cerrno>

namespace ostrel {
namespace {

TEST(LoadStatusTest, EachFailureHasItsOwnLine) {
    struct {
        LoadState state;
        const char* text;
        bool refusedByName;
    } const cases[] = {
        {{LoadStatus::Loaded, 0, {}}, "", false},
        {{LoadStatus::NothingLoaded, 0, {}}, "no measurement has been loaded", false},
        {{LoadStatus::NoNmeaInName, 0, {}},
         "neither a measurement file's name (it has no \".nmea\") nor a log Ostrel reads (NMEA 0183, GPX, KML or "
         "GeoJSON)",
         true},
        {{LoadStatus::NoKindWord, 0, {}},
         "neither a measurement file's name (it has no kind word: 面积, 车载, 长宽 or 距离) nor a log Ostrel reads "
         "(NMEA 0183, GPX, KML or GeoJSON)",
         true},
        {{LoadStatus::NoStampWord, 0, {}},
         "neither a measurement file's name (it has no \"测量\") nor a log Ostrel reads (NMEA 0183, GPX, KML or "
         "GeoJSON)",
         true},
        {{LoadStatus::CannotOpen, ENOENT, {}}, "cannot open: No such file or directory", false},
        {{LoadStatus::CannotOpen, EISDIR, {}}, "cannot open: Is a directory", false},
        {{LoadStatus::NotRegularFile, 0, {}}, "cannot open: not a regular file", false},
        {{LoadStatus::TooLarge, 0, {}}, "cannot open: larger than 64 MiB", false},
        {{LoadStatus::ReadFailed, EIO, {}}, "cannot read: Input/output error", false},
        // A reader's own message follows what the status says.
        {{LoadStatus::ReadFailed, EIO, "line 7"}, "cannot read: Input/output error: line 7", false},
        {{LoadStatus::MalformedLog, 0, "GPX: XML parsing error at line 3"},
         "cannot read the log: GPX: XML parsing error at line 3", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DescribeLoadFailure(c.state), c.text);
        EXPECT_EQ(IsRefusedByName(c.state.status), c.refusedByName);
    }
}

}  // namespace
}  // namespace ostrel
