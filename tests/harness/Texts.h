#pragma once
// The program's own texts that the tests press or expect: captions of its
// windows, buttons, boxes and status labels. Pure: the native tests use it too.
#include <string>

namespace harness {

// Captions of the windows (the main window's: MainCaption in Harness.h).
inline constexpr wchar_t kObbDialogCaption[] = L"设置目录";
inline constexpr wchar_t kPickerCaption[] = L"选择设备";
inline constexpr wchar_t kProgressCaption[] = L"正在进行...";

// Buttons of the main window and of the boxes.
inline constexpr wchar_t kInstallButton[] = L"智能安装到手机/模拟器";
inline constexpr wchar_t kExtractButton[] = L"一键提取到桌面";
inline constexpr wchar_t kOkButton[] = L"确定";
inline constexpr wchar_t kCancelButton[] = L"取消";

// Boxes: the caption of every box, and what they say.
inline constexpr wchar_t kBoxCaption[] = L"提示";
inline constexpr wchar_t kConfirmInstall[] = L"本操作可能会耗费比较长的时间,请耐心等待.";
inline constexpr wchar_t kInstallSucceeded[] = L"安装成功。";
inline constexpr wchar_t kInstallFailed[] = L"安装失败。";  // alone, or before an empty line and the reasons
inline constexpr wchar_t kConnectFirst[] = L"请先连接设备.";
inline constexpr wchar_t kNoObbId[] = L"安装失败,不存在id。";
inline constexpr wchar_t kExtracted[] = L"提取完成,是否要打开目录查看？";
inline constexpr wchar_t kPartlyExtracted[] = L"部分文件提取失败,是否要打开目录查看？";
// Started from inside an archive, with nothing of the package beside it.
inline constexpr wchar_t kUnpackWholePackage[] = L"请先将整个游戏包解压到一个文件夹，再运行其中的程序。";
// What a box puts between its first line and the lines that explain it.
inline constexpr wchar_t kReasonsFollow[] = L"\r\n\r\n";

// No device: the box that offers another try.
inline constexpr wchar_t kRetry[] =
    L"连接到手机/模拟器失败，请确保已经连接到设备，然后点确定继续。\r\n\r\n"
    L"注意:如果无法连接模拟器,请确保已打开模拟器,然后再确定继续。";

// The picker's last row, every listed device: "全部设备（3 台）".
inline std::wstring AllDevicesRowText(size_t count) { return L"全部设备（" + std::to_wstring(count) + L" 台）"; }
// After a job label's text while several devices install: "[1/3 台]".
inline std::wstring DevicesDoneText(size_t done, size_t count) {
  return L"[" + std::to_wstring(done) + L"/" + std::to_wstring(count) + L" 台]";
}
// What the one box of several devices says of those that succeeded.
inline std::wstring OthersSucceededText(size_t count) { return L"其余 " + std::to_wstring(count) + L" 台已安装成功。"; }

// The id dialog's question.
inline constexpr wchar_t kObbQuestion[] = L"请选择您要保存的Obb文件目录";

// Status labels: every one starts with kStatus.
inline constexpr wchar_t kStatus[] = L"状态:";
inline constexpr wchar_t kStatusReady[] = L"状态:准备就绪.";
inline constexpr wchar_t kStatusNoDevice[] = L"状态:当前没有连接任何设备";
inline constexpr wchar_t kStatusConnectedTo[] = L"状态:已成功连接上 ";  // then the serial
inline constexpr wchar_t kStatusMakingFolders[] = L"状态:正在创建目录,请耐心等待...";
inline constexpr wchar_t kStatusCopying[] = L"状态:正在复制数据包到模拟器或手机...";
inline constexpr wchar_t kStatusFinishing[] = L"状态:正在完成...";
inline constexpr wchar_t kStatusSucceeded[] = L"状态:安装成功";
inline constexpr wchar_t kStatusFailed[] = L"状态:安装失败";

// "正在上传数据包(3/10),请耐心等待...": the upload's status without its prefix.
inline std::wstring UploadingStatus(size_t done, size_t total) {
  return L"正在上传数据包(" + std::to_wstring(done) + L"/" + std::to_wstring(total) + L"),请耐心等待...";
}

// The tutorial every job package holds, and Notepad's caption for it.
inline constexpr wchar_t kTutorial[] = L"使用教程游戏前必看.txt";
inline constexpr wchar_t kTutorialViewer[] = L"使用教程游戏前必看.txt - 记事本";

}  // namespace harness
