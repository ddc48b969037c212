#include "jobs/UnitUpload.h"

#include <windows.h>

#include <functional>
#include <vector>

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

// A device path with every run of '/' made one, as adb names the files it pushes.
std::wstring OneSlashEach(const std::wstring& path) {
  std::wstring single;
  for (wchar_t c : path) {
    if (c != L'/' || single.empty() || single.back() != L'/') single.push_back(c);
  }
  return single;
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

// The files of one local folder going into one device folder (ending with
// '/'), in order: those adb can take together in runs of several, each of
// the others alone; every file a run did not deliver gets a push of its
// own, so only adb's verdict on that file alone counts it as failed.
// announce(i) comes as adb reaches file i, in rising order (a run that says
// nothing on the way moves it on once per run); within a run at most every
// kStatusStepMs, since each text waits for the window.
constexpr ULONGLONG kStatusStepMs = 40;

int PushIntoFolder(const std::wstring& serial, const std::vector<std::wstring>& locals,
                   const std::wstring& deviceFolder, UploadProgress* progress,
                   const std::function<void(size_t)>& announce, std::wstring* firstFailure, int& failures) {
  std::vector<size_t> again;  // files a run did not deliver
  size_t announced = 0;
  bool anyAnnounced = false;
  ULONGLONG announcedAt = 0;
  const auto reach = [&](size_t i, bool always) {
    if (anyAnnounced && i <= announced) return;
    const ULONGLONG now = GetTickCount64();
    if (!always && anyAnnounced && now - announcedAt < kStatusStepMs) return;
    announced = i;
    anyAnnounced = true;
    announcedAt = now;
    announce(i);
  };
  int before = failures;
  for (size_t i = 0; i < locals.size();) {
    std::vector<std::wstring> run;
    for (size_t j = i; j < locals.size() && CanPushTogether(locals[j]); ++j) run.push_back(locals[j]);
    const size_t count = run.empty() ? 0 : PushRunLength(serial, run, 0, deviceFolder, kMaxFilesPerPush);
    if (count < 2) {
      reach(i, true);
      const AdbResult pushed = PushWithProgress(serial, locals[i], deviceFolder, progress);
      if (!pushed.succeeded) CountFailure(pushed, failures, firstFailure);
      ++i;
      continue;
    }
    run.resize(count);
    // The bar follows adb from file to file; a file it has passed counts
    // whole when it had its own success line.
    size_t onBar = 0;
    reach(i, true);
    if (progress) progress->BeginFile(run[0]);
    const std::vector<bool> arrived = PushFilesTogether(serial, run, deviceFolder, [&](const PushBatchReader& adb) {
      const size_t file = adb.current();
      for (; onBar < file && onBar < count; ++onBar) {
        if (!progress) continue;
        progress->EndFile(adb.Pushed(onBar));
        if (onBar + 1 < count) progress->BeginFile(run[onBar + 1]);
      }
      if (file < count) {
        reach(i + file, false);
        if (progress) progress->FilePercent(adb.percent());
      }
    });
    if (onBar < count && progress) progress->EndFile(arrived[onBar]);
    onBar = count;
    for (size_t k = 0; k < count; ++k) {
      if (!arrived[k]) again.push_back(i + k);
    }
    i += count;
    reach(i - 1, true);
  }
  for (const size_t i : again) {
    const AdbResult pushed = PushWithProgress(serial, locals[i], deviceFolder, progress);
    if (!pushed.succeeded) CountFailure(pushed, failures, firstFailure);
  }
  return failures - before;
}

}  // namespace

int PushObbFiles(TThread* worker, TStatusWindow* window, const std::wstring& serial, const std::wstring& obbId,
                 bool showEachFile, UploadProgress* progress, std::wstring* firstFailure) {
  int failures = 0;
  const std::wstring target = L"/sdcard/Android/obb/" + obbId + L"/";
  // A listing that failed or stopped early may have left out OBB files: not delivered.
  bool listed = false;
  const std::vector<std::wstring> listedPaths = ListFiles(PackageFolder(), L"*.obb", listed);
  if (!listed) CountFailure(AdbResult{}, failures, firstFailure);
  std::vector<std::wstring> paths;
  for (const auto& path : listedPaths) {
    // A linked OBB would carry a file from elsewhere on this PC: not pushed, not delivered.
    if (IsLink(path)) {
      CountFailure(AdbResult{}, failures, firstFailure);
    } else {
      paths.push_back(path);
    }
  }
  PushIntoFolder(
      serial, paths, OneSlashEach(target), progress,
      [&](size_t i) {
        if (showEachFile) ShowState(worker, window, L"正在上传数据包" + ExtractFileName(paths[i]) + L",请耐心等待...");
      },
      firstFailure, failures);
  return failures;
}

int PushFolder(TThread* worker, TStatusWindow* window, const std::wstring& serial, const std::wstring& localFolder,
               const std::wstring& relativePath, int& done, int total, UploadProgress* progress,
               std::wstring* firstFailure) {
  // The whole tree is looked at first: its folders are made together, then
  // each folder's files go together.
  std::vector<std::wstring> folders;             // device folders, parents first
  std::vector<std::vector<std::wstring>> files;  // each folder's local files
  const auto onFolder = [&](const std::wstring& relative) {
    folders.push_back(L"/sdcard" + relativePath + DevicePart(relative));
    files.emplace_back();
  };
  const auto onFile = [&](const std::wstring& relative) {
    const size_t slash = relative.find_last_of(L'\\');
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : relative.substr(0, slash + 1);
    const std::wstring device = L"/sdcard" + relativePath + DevicePart(folder);
    // Mostly the folder just walked; a file listed after a subfolder's goes to its own folder's list.
    size_t at = folders.size();
    while (at > 0 && folders[at - 1] != device) --at;
    if (at == 0) {
      folders.push_back(device);
      files.emplace_back();
      at = folders.size();
    }
    files[at - 1].push_back(localFolder + relative);
  };
  // Every link and every folder not wholly listed is a part of the package that did not arrive.
  int failures = WalkFolder(localFolder, onFolder, onFile);
  // Also a folder whose listing fails is made, so it still shows up.
  MakeDeviceFolders(serial, folders);
  for (size_t f = 0; f < folders.size(); ++f) {
    const int first = done;
    PushIntoFolder(
        serial, files[f], OneSlashEach(folders[f]), progress,
        [&](size_t i) {
          done = first + static_cast<int>(i) + 1;
          ShowState(worker, window,
                    L"正在上传数据包(" + std::to_wstring(done) + L"/" + std::to_wstring(total) + L"),请耐心等待...");
        },
        firstFailure, failures);
    done = first + static_cast<int>(files[f].size());
  }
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
