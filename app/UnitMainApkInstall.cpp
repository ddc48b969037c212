// The install button and the interactive install job: the APK, the OBB files
// and the sdcard tree onto the chosen device, with a status text per step.
#include <windows.h>

#include "app/FailureReasons.h"
#include "app/InstallReport.h"
#include "app/PackageDescription.h"
#include "app/PackageRules.h"
#include "app/UnitMainApk.h"
#include "bridge/UnitAdb.h"
#include "jobs/UnitUpload.h"
#include "jobs/qvThread.h"
#include "platform/Application.h"
#include "support/qvFiles.h"
#include "support/qvFolderListing.h"

void TfrmMainApk::btnSetupToPhoneClick(TObject* /*Sender*/) {
  ConnectDevice();
  if (deviceName.empty()) {
    // A device that waits for the user's "allow", or is offline, is no device, but is named.
    Application.ShowMessage(WithHint(L"请先连接设备.", WaitingDeviceLine()), MB_ICONINFORMATION | MB_OK);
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
  // The job keeps the serial it was started for.
  qvThreadInfo info;
  JobSerial(info) = deviceName;
  auto worker = new qvThread2(info);
  worker->SetOnRun([this](TThread* sender, const qvThreadInfo& threadInfo) { RunInstallJob(sender, threadInfo); });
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

void TfrmMainApk::UploadAll(TThread* ASender, const std::wstring& serial, const std::wstring& obbId,
                            const std::wstring& apkName, const std::wstring& apkPath, UploadProgress& progress,
                            InstallReport& report) {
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

  ShowState(ASender, this, L"正在创建目录,请耐心等待...");
  int obbFailures = 0;
  std::wstring obbSays;
  if (!IsUsableObbId(obbId)) {
    report.lines.push_back(ObbIdChangedLine());  // the description changed after the button's check
  } else if (!IsNoObbMarker(obbId)) {
    MakeDeviceDirs(serial, L"Android/obb/" + obbId);
    ShowState(ASender, this, L"正在上传数据包,请耐心等待...");
    obbFailures = PushObbFiles(ASender, this, serial, obbId, true, &progress, &obbSays);
  }
  std::wstring treeSays;
  const int treeFailures = PushSdcardTree(ASender, this, serial, &progress, &treeSays);
  report.AddUploadFailures(obbFailures, obbSays, treeFailures, treeSays);
}

void TfrmMainApk::InstallObb(TThread* ASender, const std::wstring& serial) {
  const std::wstring packageFolder = PackageFolder();
  const std::wstring obbId = ReadObbId();
  InstallReport report;

  ShowState(ASender, this, L"正在安装apk,请耐心等待...");
  // An APK the package does not hold (or names outside its folder) was still
  // promised to the user: not installed, and the install has failed.
  const std::wstring apkName = ReadApkName();
  const std::wstring apkPath = PackageApkPath(packageFolder, apkName);
  const std::wstring apkSent = !apkPath.empty() && FileExists(apkPath) ? apkPath : std::wstring();
  // The whole upload is sized before its first byte: the bar's whole, and the
  // room the device needs. The APK counts when its install ends.
  const UploadSize size = MeasureUpload(packageFolder, apkSent, IsUsableObbId(obbId) && !IsNoObbMarker(obbId));
  UploadProgress progress(ASender, this, size);
  if (RoomOnDeviceOrAsk(serial, size, report)) {
    UploadAll(ASender, serial, obbId, apkName, apkSent, progress, report);
  }
  progress.Finish(!report.failed());

  if (report.failed()) {
    ShowState(ASender, this, L"安装失败");
    Application.ShowMessage(FailureBoxText(report.lines), MB_ICONWARNING | MB_OK);
  } else {
    ShowState(ASender, this, L"安装成功");
    Application.ShowMessage(L"安装成功。", MB_ICONINFORMATION | MB_OK);
  }
  progress.Done();
}
