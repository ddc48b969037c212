// The install button and the interactive install job: the APK, the OBB files
// and the sdcard tree onto the chosen device, with a status text per step.
#include <windows.h>

#include <memory>
#include <utility>

#include "app/DeviceBatch.h"
#include "app/FailureReasons.h"
#include "app/InstallReport.h"
#include "app/PackageDescription.h"
#include "app/PackageRules.h"
#include "app/SeveralDevices.h"
#include "app/UnitMainApk.h"
#include "bridge/UnitAdb.h"
#include "jobs/UnitUpload.h"
#include "jobs/qvThread.h"
#include "platform/Application.h"
#include "support/qvFiles.h"
#include "support/qvFolderListing.h"

void TfrmMainApk::btnSetupToPhoneClick(TObject* /*Sender*/) {
  ConnectDevice();
  if (deviceNames.empty()) {
    // A device that waits for the user's "allow", or is offline, is no device, but is named.
    // Another adb run: aside, as the search was.
    std::wstring waiting;
    TThread::RunAside([&waiting] { waiting = WaitingDeviceLine(); });
    Application.ShowMessage(WithHint(L"请先连接设备.", waiting), MB_ICONINFORMATION | MB_OK);
    return;
  }
  const std::wstring obbId = ReadObbId();
  // An id that would lead out of the OBB folder is no id either.
  if (!IsUsableObbId(obbId)) {
    Application.ShowMessage(L"安装失败,不存在id。", MB_ICONWARNING | MB_OK);
    return;
  }
  if (Application.ShowMessage(L"本操作可能会耗费比较长的时间,请耐心等待.", MB_ICONINFORMATION | MB_OKCANCEL) != IDOK) {
    return;
  }
  // The job keeps the serials it was started for, and the adb server its
  // device search used: a later search may move elsewhere.
  qvThreadInfo info;
  if (deviceNames.size() == 1) JobSerial(info) = deviceNames[0];
  std::shared_ptr<AdbServerHold> server = HoldAdbServer();
  auto worker = new qvThread2(info);
  if (deviceNames.size() == 1) {
    worker->SetOnRun([this, server](TThread* sender, const qvThreadInfo& threadInfo) mutable {
      const UseAdbServer use(std::move(server));
      RunInstallJob(sender, threadInfo);
    });
  } else {
    worker->SetOnRun([this, server, serials = deviceNames](TThread* sender, const qvThreadInfo&) {
      const UseAdbServer use(server);
      try {
        InstallObbOnDevices(sender, serials);
      } catch (...) {
        ShowState(sender, this, L"安装失败");
        Application.ShowMessage(L"安装失败。", MB_ICONWARNING | MB_OK);
      }
    });
  }
  worker->FreeOnTerminate = true;
  if (!worker->Start()) {
    // No thread for the job (the system is out of them): it never ran, so it
    // cannot free itself, and the install has failed.
    delete worker;
    SetStatusText(L"状态:安装失败");
    Application.ShowMessage(L"安装失败。", MB_ICONWARNING | MB_OK);
  }
}

void TfrmMainApk::RunInstallJob(TThread* ASender, const qvThreadInfo& ThreadInfo) {
  // A job that cannot go on (no memory for adb's output, say) has failed, and
  // the user is told so like after any other failure.
  try {
    InstallObb(ASender, JobSerial(ThreadInfo));
  } catch (...) {
    ShowState(ASender, this, L"安装失败");
    Application.ShowMessage(L"安装失败。", MB_ICONWARNING | MB_OK);
  }
}

void TfrmMainApk::UploadAll(TThread* ASender, TStatusWindow* window, const std::wstring& serial,
                            const std::wstring& obbId, const std::wstring& apkName, const std::wstring& apkPath,
                            UploadProgress& progress, InstallReport& report) {
  if (apkPath.empty()) {
    report.lines.push_back(MissingApkLine(apkName));
  } else if (IsLinkBelow(PackageFolder(), apkName)) {
    // Below a folder that links elsewhere on this PC: not the package's APK, not installed.
    report.lines.push_back(ApkFailureLine(apkName, std::wstring()));
  } else {
    progress.BeginFile(apkPath);
    const ApkInstallResult installed = InstallApkResult(serial, apkPath);
    progress.EndFile(installed.succeeded);
    if (installed.copyFailed) {
      report.lines.push_back(ApkCopyFailureLine(apkName, installed.copyFolder));
    } else if (!installed.succeeded) {
      report.lines.push_back(ApkFailureLine(apkName, installed.adbSays));
    }
  }

  ShowState(ASender, window, L"正在创建目录,请耐心等待...");
  int obbFailures = 0;
  std::wstring obbSays;
  bool foldersMade = false;
  if (!IsUsableObbId(obbId)) {
    report.lines.push_back(ObbIdChangedLine());  // the description changed after the button's check
  } else if (!IsNoObbMarker(obbId)) {
    MakeUploadFolders(serial, obbId);  // the tree's folders too: one mkdir run
    foldersMade = true;
    ShowState(ASender, window, L"正在上传数据包,请耐心等待...");
    obbFailures = PushObbFiles(ASender, window, serial, obbId, true, &progress, &obbSays);
  }
  std::wstring treeSays;
  const int treeFailures = PushSdcardTree(ASender, window, serial, &progress, &treeSays, foldersMade);
  report.AddUploadFailures(obbFailures, obbSays, treeFailures, treeSays);
}

InstallReport TfrmMainApk::InstallOnDevice(TThread* ASender, TStatusWindow* window, const std::wstring& serial,
                                           const std::wstring& askAbout, std::optional<UploadProgress>& progress) {
  const std::wstring packageFolder = PackageFolder();
  const std::wstring obbId = ReadObbId();
  InstallReport report;

  ShowState(ASender, window, L"正在安装apk,请耐心等待...");
  // An APK the package does not hold (or names outside its folder) was still
  // promised to the user: not installed, and the install has failed.
  const std::wstring apkName = ReadApkName();
  const std::wstring apkPath = PackageApkPath(packageFolder, apkName);
  const std::wstring apkSent = !apkPath.empty() && FileExists(apkPath) ? apkPath : std::wstring();
  // The whole upload is sized before its first byte: the bar's whole, and the
  // room the device needs. The APK counts when its install ends.
  const UploadSize size = MeasureUpload(packageFolder, apkSent, IsUsableObbId(obbId) && !IsNoObbMarker(obbId));
  progress.emplace(window, size);
  if (RoomOnDeviceOrAsk(serial, size, report, askAbout)) {
    UploadAll(ASender, window, serial, obbId, apkName, apkSent, *progress, report);
  }
  progress->Finish(!report.failed());
  return report;
}

void TfrmMainApk::InstallObb(TThread* ASender, const std::wstring& serial) {
  std::optional<UploadProgress> progress;
  const InstallReport report = InstallOnDevice(ASender, this, serial, std::wstring(), progress);

  if (report.failed()) {
    ShowState(ASender, this, L"安装失败");
    Application.ShowMessage(FailureBoxText(report.lines), MB_ICONWARNING | MB_OK);
  } else {
    ShowState(ASender, this, L"安装成功");
    Application.ShowMessage(L"安装成功。", MB_ICONINFORMATION | MB_OK);
  }
  progress->Done();
}

void TfrmMainApk::InstallObbOnDevices(TThread* ASender, const std::vector<std::wstring>& serials) {
  const auto onDevice = [this](TThread* worker, TStatusWindow* window, const std::wstring& serial,
                               std::optional<UploadProgress>& progress) {
    return InstallOnDevice(worker, window, serial, DeviceLinePrefix(serial), progress).lines;
  };
  // One box, after the last device.
  RunOnDevices(ASender, this, serials, onDevice, [this, ASender](const std::vector<DeviceOutcome>& outcomes) {
    if (AllSucceeded(outcomes)) {
      ShowState(ASender, this, L"安装成功");
      Application.ShowMessage(SeveralDevicesBoxText(outcomes), MB_ICONINFORMATION | MB_OK);
    } else {
      ShowState(ASender, this, L"安装失败");
      Application.ShowMessage(SeveralDevicesBoxText(outcomes), MB_ICONWARNING | MB_OK);
    }
  });
}
