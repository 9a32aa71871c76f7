// How the loading of a measurement from a path ended, and the one wording of
// each way it can fail, for every road that loads one: the window, each
// command of ostrel-cli and the skip reasons of a summary.
#pragma once

#include <string>

namespace ostrel {

enum class LoadStatus {
    NothingLoaded,  // no file has been loaded yet
    Loaded,         // the records hold the file

    // The name is no measurement file's: nothing was done, no file touched.
    NoNmeaInName,  // the name holds no ".nmea"
    NoKindWord,    // ".nmea", but none of the kind words 面积, 车载, 长宽, 距离
    NoStampWord,   // no "测量" for the stamp to be read from

    // The name was taken and the records started (the stamp line alone), but
    // the file was not read, or not to its end.
    CannotOpen,      // the open failed; `error` is its errno (EISDIR for a folder)
    NotRegularFile,  // a named pipe, a device, a socket: nothing is read from it
    TooLarge,        // larger than kLargestInputFile, at the open or while being read
    ReadFailed,      // a read failed; `error` is its errno
};

struct LoadState {
    LoadStatus status = LoadStatus::NothingLoaded;
    int error = 0;       // errno, for CannotOpen and ReadFailed
    std::string detail;  // a reader's own message (a parser's, with its line), where it gives one
};

// True for the statuses that refuse a path for its name alone.
bool IsRefusedByName(LoadStatus status);

// One line of English that says why the file is not loaded, such as "cannot
// open: Permission denied" or "not a measurement file's name (it has no
// \"测量\")", without the path; a reader's detail follows a colon. Empty for
// a file loaded. The window words the same statuses in Chinese.
std::string DescribeLoadFailure(const LoadState& state);

// The same reasons in Chinese, for the window's notice: "无法打开：文件不存在"
// or "不是测量文件的名称（文件名中没有“测量”）"; a reader's detail follows a
// full-width colon, as it stands. Empty for a file loaded.
std::string DescribeLoadFailureInChinese(const LoadState& state);

// What an errno means, in Chinese ("文件不存在", "没有权限"), for the reasons
// above and for the window's notices of files it could not write; the C
// library's English text in brackets for a number without a wording here.
std::string DescribeErrorInChinese(int errorNumber);

}  // namespace ostrel
