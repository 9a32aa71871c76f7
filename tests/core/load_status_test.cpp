// The one wording of every way a load can fail, as the command-line tool and
// the summary show it, and in Chinese as the window shows it.
#include "load_status.hpp"

#include <gtest/gtest.h>

#include <cerrno>

namespace ostrel {
namespace {

TEST(LoadStatusTest, EachFailureHasItsOwnLine) {
    struct {
        LoadState state;
        const char* text;
        const char* chinese;
        bool refusedByName;
    } const cases[] = {
        {{LoadStatus::Loaded, 0, {}}, "", "", false},
        {{LoadStatus::NothingLoaded, 0, {}}, "no measurement has been loaded", "还没有读入测量", false},
        {{LoadStatus::NoNmeaInName, 0, {}},
         "neither a measurement file's name (it has no \".nmea\") nor a log Ostrel reads (NMEA 0183, GPX, KML or "
         "GeoJSON)",
         "既不是测量文件的名称（文件名中没有“.nmea”），也不是 Ostrel 能读的记录（NMEA 0183、GPX、KML 或 GeoJSON）", true},
        {{LoadStatus::NoKindWord, 0, {}},
         "neither a measurement file's name (it has no kind word: 面积, 车载, 长宽 or 距离) nor a log Ostrel reads "
         "(NMEA 0183, GPX, KML or GeoJSON)",
         "既不是测量文件的名称（文件名中没有测量类别：面积、车载、长宽或距离），也不是 Ostrel 能读的记录（NMEA 0183、GPX、KML 或 GeoJSON）", true},
        {{LoadStatus::NoStampWord, 0, {}},
         "neither a measurement file's name (it has no \"测量\") nor a log Ostrel reads (NMEA 0183, GPX, KML or "
         "GeoJSON)",
         "既不是测量文件的名称（文件名中没有“测量”），也不是 Ostrel 能读的记录（NMEA 0183、GPX、KML 或 GeoJSON）", true},
        {{LoadStatus::EditFile, 0, {}}, "an edit of the field of the measurement beside it, not a measurement",
         "是测量文件旁的地块修改文件，不是测量文件：请打开测量文件本身", true},
        {{LoadStatus::CannotOpen, ENOENT, {}}, "cannot open: No such file or directory", "无法打开：没有这个文件或文件夹", false},
        {{LoadStatus::CannotOpen, EACCES, {}}, "cannot open: Permission denied", "无法打开：没有权限", false},
        {{LoadStatus::CannotOpen, EISDIR, {}}, "cannot open: Is a directory", "无法打开：这是一个文件夹", false},
        {{LoadStatus::NotRegularFile, 0, {}}, "cannot open: not a regular file", "无法打开：不是普通文件", false},
        {{LoadStatus::TooLarge, 0, {}}, "cannot open: larger than 64 MiB", "无法打开：文件大于 64 MiB", false},
        {{LoadStatus::ReadFailed, EIO, {}}, "cannot read: Input/output error", "无法读取：输入输出错误", false},
        // A reader's own message follows what the status says.
        {{LoadStatus::ReadFailed, EIO, "line 7"}, "cannot read: Input/output error: line 7",
         "无法读取：输入输出错误：line 7", false},
        {{LoadStatus::MalformedLog, 0, "GPX: XML parsing error at line 3"},
         "cannot read the log: GPX: XML parsing error at line 3", "是无法读取的记录：GPX: XML parsing error at line 3",
         false},
        // An errno with no wording of its own keeps the C library's.
        {{LoadStatus::CannotOpen, EXDEV, {}}, "cannot open: Invalid cross-device link",
         "无法打开：系统错误（Invalid cross-device link）", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DescribeLoadFailure(c.state), c.text);
        EXPECT_EQ(DescribeLoadFailureInChinese(c.state), c.chinese);
        EXPECT_EQ(IsRefusedByName(c.state.status), c.refusedByName);
    }
}

}  // namespace
}  // namespace ostrel
