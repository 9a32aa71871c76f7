#include "load_status.hpp"

#include <cerrno>
#include <cstring>
#include <iterator>

#include "input_file.hpp"
#include "measurement.hpp"

namespace ostrel {
namespace {

std::string KindWordList() {
    std::string words;
    const std::size_t count = std::size(kMeasurementKinds);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) words += i + 1 == count ? " or " : ", ";
        words += kMeasurementKinds[i].word;
    }
    return words;
}

// A refusal: why the name is no device file's, and that the content is no log either.
std::string Refusal(const std::string& nameProblem) {
    return "neither a measurement file's name (it has " + nameProblem +
           ") nor a log Ostrel reads (NMEA 0183, GPX, KML or GeoJSON)";
}

std::string Reason(const LoadState& state) {
    switch (state.status) {
        case LoadStatus::NothingLoaded: return "no measurement has been loaded";
        case LoadStatus::Loaded: return "";
        case LoadStatus::NoNmeaInName: return Refusal("no \".nmea\"");
        case LoadStatus::NoKindWord: return Refusal("no kind word: " + KindWordList());
        case LoadStatus::NoStampWord: return Refusal("no \"测量\"");
        case LoadStatus::EditFile: return "an edit of the field of the measurement beside it, not a measurement";
        case LoadStatus::CannotOpen: return std::string("cannot open: ") + std::strerror(state.error);
        case LoadStatus::NotRegularFile: return "cannot open: not a regular file";
        case LoadStatus::TooLarge:
            return "cannot open: larger than " + std::to_string(kLargestInputFile >> 20) + " MiB";
        case LoadStatus::ReadFailed: return std::string("cannot read: ") + std::strerror(state.error);
        case LoadStatus::MalformedLog: return "cannot read the log";
        case LoadStatus::NoSuchTrack: return "no such track";
    }
    return "";
}

}  // namespace

bool IsRefusedByName(LoadStatus status) {
    return status == LoadStatus::NoNmeaInName || status == LoadStatus::NoKindWord ||
           status == LoadStatus::NoStampWord || status == LoadStatus::EditFile;
}

std::string DescribeLoadFailure(const LoadState& state) {
    std::string text = Reason(state);
    if (!state.detail.empty()) text += (text.empty() ? "" : ": ") + state.detail;
    return text;
}

namespace {

std::string KindWordListInChinese() {
    std::string words;
    const std::size_t count = std::size(kMeasurementKinds);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) words += i + 1 == count ? "或" : "、";
        words += kMeasurementKinds[i].word;
    }
    return words;
}

// A refusal, in Chinese: why the name is no device file's, and that the
// content is no log either.
std::string RefusalInChinese(const std::string& nameProblem) {
    return "既不是测量文件的名称（文件名中没有" + nameProblem + "），也不是 Ostrel 能读的记录（NMEA 0183、GPX、KML 或 GeoJSON）";
}

std::string ReasonInChinese(const LoadState& state) {
    switch (state.status) {
        case LoadStatus::NothingLoaded: return "还没有读入测量";
        case LoadStatus::Loaded: return "";
        case LoadStatus::NoNmeaInName: return RefusalInChinese("“.nmea”");
        case LoadStatus::NoKindWord: return RefusalInChinese("测量类别：" + KindWordListInChinese());
        case LoadStatus::NoStampWord: return RefusalInChinese("“测量”");
        case LoadStatus::EditFile: return "是测量文件旁的地块修改文件，不是测量文件：请打开测量文件本身";
        case LoadStatus::CannotOpen: return "无法打开：" + DescribeErrorInChinese(state.error);
        case LoadStatus::NotRegularFile: return "无法打开：不是普通文件";
        case LoadStatus::TooLarge: return "无法打开：文件大于 " + std::to_string(kLargestInputFile >> 20) + " MiB";
        case LoadStatus::ReadFailed: return "无法读取：" + DescribeErrorInChinese(state.error);
        case LoadStatus::MalformedLog: return "是无法读取的记录";
        case LoadStatus::NoSuchTrack: return "中没有这条轨迹";
    }
    return "无法读入";
}

}  // namespace

std::string DescribeLoadFailureInChinese(const LoadState& state) {
    std::string text = ReasonInChinese(state);
    if (!state.detail.empty()) text += (text.empty() ? "" : "：") + state.detail;
    return text;
}

std::string DescribeErrorInChinese(int errorNumber) {
    switch (errorNumber) {
        case ENOENT: return "没有这个文件或文件夹";
        case EACCES:
        case EPERM: return "没有权限";
        case EISDIR: return "这是一个文件夹";
        case ENOTDIR: return "路径中有一项不是文件夹";
        case ENAMETOOLONG: return "文件名太长";
        case ELOOP: return "符号链接太多";
        case EIO: return "输入输出错误";
        case EROFS: return "文件系统只读";
        case ENOSPC: return "磁盘已满";
        case EDQUOT: return "超出磁盘配额";
        case EFBIG: return "文件太大";
        case EMFILE:
        case ENFILE: return "打开的文件太多";
        case ENOMEM: return "内存不足";
        case ENXIO:
        case ENODEV: return "设备不存在";
        case ETXTBSY:
        case EBUSY: return "文件正被占用";
    }
    return std::string("系统错误（") + std::strerror(errorNumber) + "）";
}

}  // namespace ostrel
