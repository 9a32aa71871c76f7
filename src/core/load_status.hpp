// How the loading of a measurement from a path ended, and the one wording of
// each way it can fail, for every road that loads one: the window, each
// command of ostrel-cli and the skip reasons of a summary.
#pragma once

#include <string>

namespace ostrel {

enum class LoadStatus {
    NothingLoaded,  // no file has been loaded yet
    Loaded,         // the records hold the file

    // Refused: the name is no measurement file's, and the file's first bytes
    // are no log of another receiver that Ostrel reads. Nothing was done.
    NoNmeaInName,  // the name holds no ".nmea"
    NoKindWord,    // ".nmea", but none of the kind words 面积, 车载, 长宽, 距离
    NoStampWord,   // no "测量" for the stamp to be read from
    EditFile,      // the name is that of the edit beside a measurement (IsFieldEditFileName)

    // The file was not read, or not to its end. For a device file the name
    // was taken and the records started (the stamp line alone); for any
    // other name nothing was done, since nothing showed a measurement.
    CannotOpen,      // the open failed; `error` is its errno (EISDIR for a folder)
    NotRegularFile,  // a named pipe, a device, a socket: nothing is read from it
    TooLarge,        // larger than kLargestInputFile, at the open or while being read
    ReadFailed,      // a read failed; `error` is its errno

    // A log of another receiver, told by its first bytes, that its parser
    // cannot read as a whole (a truncated XML or JSON file): `detail` holds
    // the format and the parser's message with its line. Nothing was done.
    MalformedLog,

    // The file holds fewer tracks than the one asked for (FILE#N): `detail`
    // says how many it holds. Nothing was done.
    NoSuchTrack,
};

struct LoadState {
    LoadStatus status = LoadStatus::NothingLoaded;
    int error = 0;       // errno, for CannotOpen and ReadFailed
    std::string detail;  // a reader's own message (a parser's, with its line), where it gives one
};

// True for the statuses that refuse a path as no measurement at all: its
// name is no device file's and its content no log's.
bool IsRefusedByName(LoadStatus status);

// One line of English that says why the file is not loaded, such as "cannot
// open: Permission denied" or "neither a measurement file's name (it has no
// \"测量\") nor a log Ostrel reads (...)", without the path; a reader's
// detail follows a colon. Empty for a file loaded.
std::string DescribeLoadFailure(const LoadState& state);

// The same reasons in Chinese, for the window's notice: "无法打开：没有权限"
// or "既不是测量文件的名称（文件名中没有“测量”），也不是 Ostrel 能读的记录
// （…）"; each reads after the file's name. A reader's detail follows a
// full-width colon, as it stands. Empty for a file loaded.
std::string DescribeLoadFailureInChinese(const LoadState& state);

// What an errno means, in Chinese ("没有这个文件或文件夹", "没有权限"), for the reasons
// above and for the window's notices of files it could not write; the C
// library's English text in brackets for a number without a wording here.
std::string DescribeErrorInChinese(int errorNumber);

}  // namespace ostrel
