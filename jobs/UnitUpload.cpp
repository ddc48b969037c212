#include "jobs/UnitUpload.h"

#include <windows.h>

#include "bridge/UnitAdb.h"
#include "jobs/qvThread.h"
#include "support/qvFiles.h"
#include "support/qvFolderListing.h"
#include "support/qvPaths.h"

namespace {

// A path relative to the local folder, with '/' between its names as on the device.
std::wstring DevicePart(std::wstring relative) {
  for (wchar_t& c : relative) {
    if (c == L'\\') c = L'/';
  }
  return relative;
}

// Counts a failed push, and keeps adb's words of the first one.
void CountFailure(const AdbResult& result, int& failures, std::wstring* firstFailure) {
  if (failures == 0 && firstFailure) *firstFailure = result.adbSays;
  ++failures;
}

// One push, moving the progress bar when there is one.
AdbResult PushWithProgress(const std::wstring& serial, const std::wstring& localPath, const std::wstring& devicePath,
                           UploadProgress* progress) {
  if (!progress) return PushFileResult(serial, localPath, devicePath);
  progress->BeginFile(localPath);
  const AdbResult result =
      PushFileResult(serial, localPath, devicePath, [progress](int percent) { progress->FilePercent(percent); });
  progress->EndFile(result.succeeded);
  return result;
}

}  // namespace

int PushObbFiles(TThread* worker, TStatusWindow* window, const std::wstring& serial, const std::wstring& obbId,
                 bool showEachFile, UploadProgress* progress, std::wstring* firstFailure) {
  int failures = 0;
  const std::wstring target = L"/sdcard/Android/obb/" + obbId + L"/";
  // A listing that failed or stopped early may have left out OBB files: not delivered.
  bool listed = false;
  const std::vector<std::wstring> paths = ListFiles(PackageFolder(), L"*.obb", listed);
  if (!listed) CountFailure(AdbResult{}, failures, firstFailure);
  for (const auto& path : paths) {
    if (showEachFile) ShowState(worker, window, L"正在上传数据包" + ExtractFileName(path) + L",请耐心等待...");
    // A linked OBB would carry a file from elsewhere on this PC: not pushed, not delivered.
    const AdbResult pushed = IsLink(path) ? AdbResult{} : PushWithProgress(serial, path, target, progress);
    if (!pushed.succeeded) CountFailure(pushed, failures, firstFailure);
  }
  return failures;
}

int PushFolder(TThread* worker, TStatusWindow* window, const std::wstring& serial, const std::wstring& localFolder,
               const std::wstring& relativePath, int& done, int total, UploadProgress* progress,
               std::wstring* firstFailure) {
  int failures = 0;
  // Also a folder whose listing fails is made, so it still shows up.
  const auto onFolder = [&](const std::wstring& relative) {
    MakeDeviceDir(serial, relativePath + DevicePart(relative));
  };
  const auto onFile = [&](const std::wstring& relative) {
    ++done;
    ShowState(worker, window,
              L"正在上传数据包(" + std::to_wstring(done) + L"/" + std::to_wstring(total) + L"),请耐心等待...");
    const std::wstring name = DevicePart(relative);
    const size_t slash = name.find_last_of(L'/');
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : name.substr(0, slash + 1);
    const AdbResult pushed =
        PushWithProgress(serial, localFolder + relative, L"sdcard/" + relativePath + folder, progress);
    if (!pushed.succeeded) CountFailure(pushed, failures, firstFailure);
  };
  // Every link and every folder not wholly listed is a part of the package that did not arrive.
  failures += WalkFolder(localFolder, onFolder, onFile);
  return failures;
}

int PushSdcardTree(TThread* worker, TStatusWindow* window, const std::wstring& serial, UploadProgress* progress,
                   std::wstring* firstFailure) {
  const std::wstring top = PackageFolder() + L"sdcard";
  // Only a folder that is not there has nothing to deliver; one that cannot
  // be looked at may hold anything.
  const PathState state = StateOfPath(top);
  if (state == PathState::Unreadable) return 1;
  if (state != PathState::Folder) return 0;
  // A linked sdcard folder could point outside the package: nothing of it is pushed.
  if (IsLink(top)) return 1;
  int done = 0;
  const int total = progress && progress->TreeFiles() >= 0 ? progress->TreeFiles() : CountFiles(top + L"\\");
  return PushFolder(worker, window, serial, top + L"\\", L"/", done, total, progress, firstFailure);
}
