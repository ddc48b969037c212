// The unattended job: find a device (offering a retry while there is none),
// upload the OBB files and the sdcard tree, open the tutorial, close.
#include <windows.h>

#include "app/DeviceBatch.h"
#include "app/FailureReasons.h"
#include "app/InstallReport.h"
#include "app/PackageDescription.h"
#include "app/PackageRules.h"
#include "app/SeveralDevices.h"
#include "app/UnitState.h"
#include "bridge/UnitAdb.h"
#include "jobs/UnitUpload.h"
#include "jobs/qvThread.h"
#include "platform/Application.h"
#include "support/qvFiles.h"

namespace {

constexpr wchar_t kRetryText[] =
    L"连接到手机/模拟器失败，请确保已经连接到设备，然后点确定继续。\r\n\r\n"
    L"注意:如果无法连接模拟器,请确保已打开模拟器,然后再确定继续。";

void OpenTutorial() {
  const std::wstring tutorial = PackageFolder() + L"使用教程游戏前必看.txt";
  if (FileExists(tutorial)) ShellOpenFile(tutorial);
}

}  // namespace

void TfrmState::Timer1Timer(TObject* /*Sender*/) {
  Timer1.SetEnabled(false);  // the job starts once
  auto worker = new qvThread2(qvThreadInfo{});
  worker->SetOnRun([this](TThread* sender, const qvThreadInfo& threadInfo) { RunInstallJob(sender, threadInfo); });
  worker->OnTerminate = [this](TObject* sender) { CloseWhenDone(sender); };
  worker->FreeOnTerminate = true;
  if (!worker->Start()) {
    // No thread for the job (the system is out of them): it never ran, so it
    // cannot free itself; the window ends as after a failed upload.
    delete worker;
    Application.ShowMessage(L"安装失败。", MB_ICONINFORMATION | MB_OK);
    SetStatusText(L"状态:完成操作。");
    OpenTutorial();
    Close();
  }
}

void TfrmState::RunInstallJob(TThread* ASender, const qvThreadInfo& /*ThreadInfo*/) {
  // A job that cannot go on (no memory for adb's output, say) has failed like
  // one whose uploads failed, and ends the same way.
  try {
    InstallObb(ASender);
  } catch (...) {
    Application.ShowMessage(L"安装失败。", MB_ICONINFORMATION | MB_OK);
    ShowState(ASender, this, L"完成操作。");
  }
  OpenTutorial();  // on every way out of the job
}

void TfrmState::CloseWhenDone(TObject* /*Sender*/) { Close(); }

InstallReport TfrmState::UploadToDevice(TThread* ASender, TStatusWindow* window, const std::wstring& serial,
                                        const std::wstring& obbId, const std::wstring& askAbout,
                                        std::optional<UploadProgress>& progress) {
  InstallReport report;
  // The whole upload is sized before its first byte: the bar's whole, and the room the device needs.
  const UploadSize size = MeasureUpload(PackageFolder(), std::wstring(), !IsNoObbMarker(obbId));
  progress.emplace(window, size);
  if (RoomOnDeviceOrAsk(serial, size, report, askAbout)) {
    ShowState(ASender, window, L"正在创建数据包目录...");
    int obbFailures = 0;
    std::wstring obbSays, treeSays;
    bool foldersMade = false;
    if (!IsNoObbMarker(obbId)) {
      MakeUploadFolders(serial, obbId);  // the tree's folders too: one mkdir run
      foldersMade = true;
      ShowState(ASender, window, L"正在复制数据包到模拟器或手机...");
      obbFailures = PushObbFiles(ASender, window, serial, obbId, false, &*progress, &obbSays);
    }
    const int treeFailures = PushSdcardTree(ASender, window, serial, &*progress, &treeSays, foldersMade);
    report.AddUploadFailures(obbFailures, obbSays, treeFailures, treeSays);
  }
  progress->Finish(!report.failed());
  return report;
}

void TfrmState::InstallObb(TThread* ASender) {
  for (;;) {
    ShowState(ASender, this, L"正在连接模拟器或手机...");
    deviceNames = AcquireDevices();
    if (!deviceNames.empty()) break;
    ShowState(ASender, this, L"当前没有连接任何设备");
    // Closing the box, or a window that is gone, counts as Cancel. A device
    // that waits for the user's "allow", or is offline, is named.
    if (Application.ShowMessage(WithHint(kRetryText, WaitingDeviceLine()), MB_ICONWARNING | MB_OKCANCEL) != IDOK)
      return;
  }
  // This job alone writes deviceNames; the upload works on its own copy, on
  // the adb server that found the devices.
  const std::vector<std::wstring> serials = deviceNames;
  const UseAdbServer server(HoldAdbServer());
  ShowState(ASender, this, L"已成功连接上 " + (serials.size() == 1 ? serials[0] : AllDevicesRow(serials.size())));

  const std::wstring obbId = ReadObbId();
  // An id that would lead out of the OBB folder is refused like a missing one.
  if (!IsUsableObbId(obbId)) {
    Application.ShowMessage(L"安装失败。", MB_ICONWARNING | MB_OK);
    return;
  }

  if (serials.size() == 1) {
    std::optional<UploadProgress> progress;
    const InstallReport report = UploadToDevice(ASender, this, serials[0], obbId, std::wstring(), progress);
    ShowState(ASender, this, L"正在完成...");
    if (report.failed()) Application.ShowMessage(FailureBoxText(report.lines), MB_ICONINFORMATION | MB_OK);
    progress->Done();
  } else {
    // Every device at once; the one box after the last of them.
    const auto onDevice = [this, &obbId](TThread* worker, TStatusWindow* window, const std::wstring& serial,
                                         std::optional<UploadProgress>& progress) {
      return UploadToDevice(worker, window, serial, obbId, DeviceLinePrefix(serial), progress).lines;
    };
    RunOnDevices(ASender, this, serials, onDevice, [this, ASender](const std::vector<DeviceOutcome>& outcomes) {
      ShowState(ASender, this, L"正在完成...");
      if (!AllSucceeded(outcomes)) Application.ShowMessage(SeveralDevicesBoxText(outcomes), MB_ICONINFORMATION | MB_OK);
    });
  }
  ShowState(ASender, this, L"完成操作。");
}
