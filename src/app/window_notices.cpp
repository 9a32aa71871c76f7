#include "window_notices.hpp"

#include <string_view>
#include <vector>

#include "file_name.hpp"
#include "load_status.hpp"

namespace ostrel {
namespace {

std::string Quoted(std::string_view text) {
    return "“" + std::string(text) + "”";
}

std::string QuotedName(const std::string& path) {
    return Quoted(FileNameOf(path));
}

// What the plot and the results area go on showing.
std::string StillShown(const std::string& shownName) {
    return shownName.empty() ? std::string("启动时的内容") : Quoted(shownName);
}

// The image formats a user can count on, for a name that had none.
constexpr const char* kPictureFormats = "可用 .bmp、.png、.jpg 等";

// Changes only ASCII a to z, so the bytes of a multi-byte UTF-8 character pass unchanged and the
// locale has no influence.
std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// Why there is no measurement to work on: none imported yet, or the last
// import failed. `work` names what was asked (导出, 报告).
std::string NothingLoaded(const LoadedMeasurement& measurement, const std::string& work) {
    if (measurement.state.status == LoadStatus::NothingLoaded) return "请先导入一个测量文件。";
    return QuotedName(measurement.path) + "未能读入，没有可" + work + "的测量。";
}

}  // namespace

std::string ImportNotice(const std::string& path, const ImportResult& result, const LoadedMeasurement& measurement,
                         const std::string& shownName) {
    if (result.outcome == ImportOutcome::Read) {
        if (measurement.HoldsOnlyWaypoints()) {
            return QuotedName(path) + "只有航点（" + std::to_string(measurement.waypoints) +
                   "个），没有轨迹或路线。航点若是地块的界址点，可在右键菜单中选“以航点围成地块”，按文件中的顺序连成地块。";
        }
        if (measurement.fromWaypoints) {
            return "已将" + QuotedName(path) + "的" + std::to_string(measurement.AllPoints().size()) +
                   "个航点按文件中的顺序作为界址点围成地块。";
        }
        // A file read whole may still hold no point to draw: its results say
        // what it held, the map and the plot stay empty.
        if (!measurement.AllPoints().empty()) return TracksNotice(path, measurement);
        if (measurement.format != SourceFormat::DeviceFile) {
            return QuotedName(path) + "是没有定位的记录：接收机没有得到可用的定位点，地图和图形上没有轨迹。";
        }
        return QuotedName(path) + "中没有可用的定位点，地图和图形上没有轨迹。";
    }
    const std::string reason = QuotedName(path) + DescribeLoadFailureInChinese(result.load) + "。";
    if (result.outcome == ImportOutcome::CannotOpen) {
        return reason + "地图已清空，图形和结果仍是" + StillShown(shownName) + "。";
    }
    return reason + "地图、图形和结果仍是" + StillShown(shownName) + "。";
}

std::string TracksNotice(const std::string& path, const LoadedMeasurement& measurement) {
    if (measurement.trackCount <= 1) return "";
    std::string text = QuotedName(path) + "有" + std::to_string(measurement.trackCount) + "条轨迹，这是第" +
                       std::to_string(measurement.track) + "条";
    if (!measurement.trackName.empty()) text += Quoted(measurement.trackName);
    return text + "；上一条/下一条在右键菜单中，或按 PageUp/PageDown。";
}

std::string NoOtherTrackNotice(const LoadedMeasurement& measurement, int step) {
    if (!measurement.IsLoaded() || measurement.trackCount <= 1) return "没有其他轨迹：当前的测量只有一条轨迹。";
    return step < 0 ? "已是第一条轨迹。" : "已是最后一条轨迹（共" + std::to_string(measurement.trackCount) + "条）。";
}

std::string DropNotice(const std::string& firstPath, const std::string& firstNotice, int others) {
    if (others <= 0) return firstNotice;
    const std::string left = "拖入的其余 " + std::to_string(others) + " 个文件未打开：一次只打开一个文件。";
    // A first notice that is not empty is already a finished sentence, so the rest is simply
    // appended. Without one, the opened file must be named here, or the line would speak only of
    // the files left out.
    if (firstNotice.empty()) return "只打开了" + QuotedName(firstPath) + "；" + left;
    return firstNotice + left;
}

std::string PictureNotice(const std::string& path, const PictureSave& save) {
    const std::string_view extension = ExtensionOf(FileNameOf(path));
    switch (save.result) {
        case PictureSave::Result::Saved: return "";
        case PictureSave::Result::NoImageFormat:
            if (extension.empty()) {
                return "图片未能保存：" + QuotedName(path) + "没有扩展名，不知道用哪种图片格式（" + kPictureFormats + "）。";
            }
            // The dot is put back in front of the bare extension: for map.xyz the notice quotes
            // .xyz.
            return "图片未能保存：扩展名" + Quoted("." + std::string(extension)) + "不是图片格式（" + kPictureFormats +
                   "）。";
        case PictureSave::Result::NotEncoded:
            return "图片未能保存：窗口的图片无法写成 " + UpperCase(extension) + " 格式（" + kPictureFormats + "）。";
        case PictureSave::Result::CannotWrite:
            return "图片未能保存到" + QuotedName(path) + "：" + DescribeErrorInChinese(save.errorNumber) + "。";
    }
    return "";
}

std::string ExportNotice(const std::string& path, ExportFailure failure, int errorNumber,
                         const LoadedMeasurement& measurement) {
    switch (failure) {
        case ExportFailure::NoExportFormat:
            return "未能导出：" + QuotedName(path) +
                   "的扩展名不是导出格式（.geojson、.kml、.gpx、.csv、.dxf、.shp、.dat 或 .txt）。";
        case ExportFailure::NothingToExport:
            return "未能导出：" + NothingLoaded(measurement, "导出");
        case ExportFailure::CannotWrite:
            return "未能导出到" + QuotedName(path) + "：" + DescribeErrorInChinese(errorNumber) + "。";
    }
    return "";
}

std::string NoFieldExportNotice(const std::string& path, const FittedField& field) {
    return "未能导出到" + QuotedName(path) + "：没有拟合出地块（" + FieldStatusWords(field.status) +
           "），这种文件只记界址点。";
}

std::string EditOpenedNotice(const std::string& path, const FieldEditRead& edit, const CornerChanges& changes) {
    const std::string editName = Quoted(FileNameOf(FieldEditPath(path)));
    if (edit.state == EditFileState::Ignored) {
        return "对" + QuotedName(path) + "的修改未采用：" + editName + EditFaultWords(edit.fault) +
               "，地块按轨迹拟合；再修改时原文件另存为 .broken。";
    }
    if (edit.state != EditFileState::Applied) return "";
    std::vector<std::string> parts;
    const auto count = [&parts](int n, const char* what) {
        if (n > 0) parts.push_back(what + std::to_string(n) + "个");
    };
    count(changes.moved, "移动界址点");
    count(changes.added, "添加界址点");
    count(changes.removed, "删除界址点");
    count(static_cast<int>(edit.edit.excluded.size()), "剔除轨迹点");
    std::string text = "已载入对" + QuotedName(path) + "的修改";
    if (!edit.saved.empty()) text += "（" + edit.saved + " 保存）";
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "：" : "，") + parts[i];
    return text + "。";
}

std::string EditNotSavedNotice(const std::string& path, const Failure& failure) {
    return "修改未能保存到" + Quoted(FileNameOf(FieldEditPath(path))) + "：" +
           DescribeErrorInChinese(failure.errorNumber) + "；修改只保留到程序关闭。";
}

std::string ReportNotice(const ReportPrinting& printing, const LoadedMeasurement& measurement) {
    switch (printing.result) {
        case ReportPrinting::Result::Printed:
        case ReportPrinting::Result::Cancelled: return "";
        case ReportPrinting::Result::NothingToReport:
            // Answered before the shared helper, so that this wording mentions the report; what
            // goes on to the helper is an import that failed.
            if (measurement.state.status == LoadStatus::NothingLoaded) return "还没有可报告的测量：请先导入一个测量文件。";
            return "未能报告：" + NothingLoaded(measurement, "报告");
        case ReportPrinting::Result::Failed:
            // The parentheses are needed: + binds tighter than ?:, so without them the prefix
            // would become part of the condition.
            return "未能打印报告" + (printing.error.empty() ? std::string("。") : "：" + printing.error + "。");
    }
    return "";
}

}  // namespace ostrel
