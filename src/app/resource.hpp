// Resource numbers and texts of the program's windows, and the layout of its
// two dialog templates in dialog units. The numbers are the ones the device's
// documentation and the other tools of the family use, so they stay as they
// are even where wx would pick its own.
#pragma once

namespace ostrel {

constexpr int IDD_ABOUT_WINDOW = 100;
constexpr int IDS_ABOUT_ITEM = 101;
constexpr int IDD_MAIN_WINDOW = 102;
constexpr int IDI_APP_ICON = 128;

// Control numbers of the main window.
constexpr int IDOK = 1;
constexpr int IDC_PLOT_PANEL = 1000;
constexpr int IDC_EXPLORER = 1001;
constexpr int IDC_IMPORT = 1003;
constexpr int IDC_SAVE_AS = 1004;
constexpr int IDC_RESULTS = 1005;
constexpr int IDC_TITLE_LINE = 1006;
constexpr int IDC_RESULTS_GROUP = 1007;
constexpr int IDC_PLOT_GROUP = 1008;
// Beyond the template: the export of the current measurement.
constexpr int IDC_EXPORT = 1009;
// Beyond the template: the field report of the current measurement (menu, Ctrl+P).
constexpr int IDM_PRINT_REPORT = 1010;
// Beyond the template: the notice line under the map.
constexpr int IDC_NOTICE = 1011;
// Beyond the template: the edit of the field shown (menu, accelerators).
constexpr int IDM_REMOVE_CORNER = 1012;
constexpr int IDM_RESET_FIELD = 1013;
constexpr int IDM_UNDO_EDIT = 1014;
constexpr int IDM_REDO_EDIT = 1015;
constexpr int IDM_LEAVE_OUT_VIEW = 1016;
constexpr int IDM_TAKE_BACK_VIEW = 1017;
// The tracks of a log of several, and a log of waypoints made a field.
constexpr int IDM_PREVIOUS_TRACK = 1030;
constexpr int IDM_NEXT_TRACK = 1031;
constexpr int IDM_WAYPOINTS_FIELD = 1032;
// The archive window (menu).
constexpr int IDM_OPEN_ARCHIVE = 1033;

// The About item's command; system-menu commands are compared after masking
// the low four bits, which the platform keeps for itself.
constexpr unsigned IDM_SHOW_ABOUT = 0x10;
constexpr unsigned kSysCommandMask = 0xFFF0;

constexpr const char* kMainCaption = "高精度北斗GPS测亩仪PC客户端";
constexpr const char* kAboutCaption = "关于 Ostrel";
constexpr const char* kAboutItemText = "关于 Ostrel(&A)...";  // string IDS_ABOUT_ITEM
constexpr const char* kReportItemText = "报告...\tCtrl+P";
constexpr const char* kRemoveCornerItemText = "删除界址点\tDelete";
constexpr const char* kResetFieldItemText = "恢复拟合";
constexpr const char* kUndoEditItemText = "撤销\tCtrl+Z";
constexpr const char* kRedoEditItemText = "重做\tCtrl+Shift+Z";
constexpr const char* kLeaveOutViewItemText = "剔除视野内的轨迹点";
constexpr const char* kTakeBackViewItemText = "恢复视野内的轨迹点";
constexpr const char* kPreviousTrackItemText = "上一条\tPgUp";
constexpr const char* kNextTrackItemText = "下一条\tPgDn";
constexpr const char* kWaypointsFieldItemText = "以航点围成地块";
constexpr const char* kArchiveItemText = "档案…";

// What a template control is; the dialog makes the matching wx window.
enum class ControlKind {
    DefaultButton,
    Button,
    BlackFrame,   // the plot panel
    WebBrowser,   // the map
    GroupBox,
    StaticText,
    Icon,
};

// One control of a dialog template: position and size in dialog units.
struct ControlTemplate {
    int id;
    ControlKind kind;
    const char* text;
    int x, y, width, height;
};

// Dialog 102 in template order, which is also the tab order.
constexpr ControlTemplate kMainWindowControls[] = {
    {IDOK, ControlKind::DefaultButton, "退出", 508, 276, 50, 14},
    {IDC_PLOT_PANEL, ControlKind::BlackFrame, "", 371, 15, 187, 166},
    {IDC_EXPLORER, ControlKind::WebBrowser, "", 0, 0, 367, 272},
    {IDC_IMPORT, ControlKind::Button, "导入...", 377, 276, 50, 14},
    {IDC_SAVE_AS, ControlKind::Button, "另存为...", 443, 276, 50, 14},
    {IDC_PLOT_GROUP, ControlKind::GroupBox, "测量图形结果：", 370, 0, 188, 182},
    {IDC_RESULTS_GROUP, ControlKind::GroupBox, "测量计算结果：", 371, 184, 187, 90},
    {IDC_RESULTS, ControlKind::StaticText, "标准输出终端", 375, 201, 183, 70},
    {IDC_TITLE_LINE, ControlKind::StaticText, "高精度北斗GPS测亩仪PC客户端", 0, 275, 171, 15},
};
// Not part of dialog 102: created after its controls, in the free space of
// the bottom row left of the Import button, and in the tab order where it
// stands, just before the Import button. Its text is ours: it has room for
// a mnemonic, Alt+E.
constexpr ControlTemplate kExportButton = {IDC_EXPORT, ControlKind::Button, "导出(&E)...", 311, 276, 50, 14};
constexpr int kMainWindowWidthDu = 558;
constexpr int kMainWindowHeightDu = 291;

// Dialog 100. The two product lines are ours to word; "{version}" stands for
// the program's version.
constexpr ControlTemplate kAboutWindowControls[] = {
    {IDI_APP_ICON, ControlKind::Icon, "", 14, 14, 20, 20},
    {-1, ControlKind::StaticText, "Ostrel 测亩仪 PC 客户端", 42, 14, 114, 8},
    {-1, ControlKind::StaticText, "版本 {version}  北斗/GPS 测量记录查看", 42, 26, 114, 8},
    {IDOK, ControlKind::DefaultButton, "确定", 113, 41, 50, 14},
};
constexpr int kAboutWindowWidthDu = 170;
constexpr int kAboutWindowHeightDu = 62;

// The template font is "MS Shell Dlg" of 9 points; the desktop's default GUI
// face at the same size stands in for it.
constexpr int kTemplateFontPoints = 9;

}  // namespace ostrel
