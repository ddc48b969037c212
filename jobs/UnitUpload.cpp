#include "jobs/UnitUpload.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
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

namespace {

// Most files and bytes in one run that takes folders whole: adb 1.0.41 and
// later tell nothing of a folder's files until the folder's end, so the
// status moves on at least every few seconds.
constexpr size_t kMaxFilesPerTreeRun = 1000;
constexpr uint64_t kMaxBytesPerTreeRun = 32ull << 20;

// The sdcard tree as the walk saw it: each folder (parents first) with its
// device folder, its files, and whether it may go whole in a run of folders.
struct TreeFolder {
  std::wstring relative;  // below the local folder, ending with '\' ("" for the folder itself)
  std::wstring device;    // ending with '/'
  std::vector<std::wstring> files;
  size_t parent = 0;
  bool whole = false;  // the folder and all below it can go in one run of folders
  size_t subtreeFiles = 0;
  uint64_t subtreeBytes = 0;
  size_t owner = SIZE_MAX;  // the folder taken whole that holds it, if any
};

// Which folders go whole: no entry below left out by the walk (a link, a
// listing that failed), every name one adb reads right, and small enough for
// one run; the outermost such folder below the top is taken.
void ChooseWholeFolders(std::vector<TreeFolder>& tree, const std::wstring& localFolder,
                        const std::vector<std::wstring>& notTaken) {
  for (size_t f = 1; f < tree.size(); ++f) {
    TreeFolder& folder = tree[f];
    folder.whole = CanPushInTree(localFolder + folder.relative.substr(0, folder.relative.size() - 1));
    for (const auto& path : notTaken) {
      if (path.compare(0, folder.relative.size(), folder.relative) == 0) folder.whole = false;
    }
    for (const auto& file : folder.files) {
      if (!CanPushInTree(file)) folder.whole = false;
      folder.subtreeBytes += LocalFileSize(file);
    }
    folder.subtreeFiles += folder.files.size();
  }
  for (size_t f = tree.size(); f-- > 1;) {
    TreeFolder& parent = tree[tree[f].parent];
    parent.whole = parent.whole && tree[f].whole;
    parent.subtreeFiles += tree[f].subtreeFiles;
    parent.subtreeBytes += tree[f].subtreeBytes;
  }
  for (size_t f = 1; f < tree.size(); ++f) {
    TreeFolder& folder = tree[f];
    folder.owner = tree[folder.parent].owner;
    if (folder.owner == SIZE_MAX && folder.whole && folder.subtreeFiles > 0 &&
        folder.subtreeFiles <= kMaxFilesPerTreeRun && folder.subtreeBytes <= kMaxBytesPerTreeRun) {
      folder.owner = f;
    }
  }
}

// The tree as walked, with the folders in the order the walk found them.
std::vector<TreeFolder> WalkTree(const std::wstring& localFolder, const std::wstring& relativePath, int& failures,
                                 std::vector<std::wstring>& notTaken) {
  std::vector<TreeFolder> tree;
  const auto add = [&](const std::wstring& relative) {
    TreeFolder folder;
    folder.relative = relative;
    folder.device = OneSlashEach(L"/sdcard" + relativePath + DevicePart(relative));
    const size_t slash = relative.size() < 2 ? std::wstring::npos : relative.find_last_of(L'\\', relative.size() - 2);
    const std::wstring parent = slash == std::wstring::npos ? std::wstring() : relative.substr(0, slash + 1);
    for (size_t p = tree.size(); p-- > 0;) {
      if (tree[p].relative == parent) {
        folder.parent = p;
        break;
      }
    }
    tree.push_back(std::move(folder));
  };
  const auto onFolder = [&](const std::wstring& relative) { add(relative); };
  const auto onFile = [&](const std::wstring& relative) {
    const size_t slash = relative.find_last_of(L'\\');
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : relative.substr(0, slash + 1);
    // Mostly the folder just walked; a file listed after a subfolder's goes to its own folder's list.
    size_t at = tree.size();
    while (at > 0 && tree[at - 1].relative != folder) --at;
    if (at == 0) {
      add(folder);
      at = tree.size();
    }
    tree[at - 1].files.push_back(localFolder + relative);
  };
  // Every link and every folder not wholly listed is a part of the package that did not arrive.
  failures =
      WalkFolder(localFolder, onFolder, onFile, [&](const std::wstring& relative) { notTaken.push_back(relative); });
  return tree;
}

// One run of whole folders (run[k] holds the files of the tree folder whose
// sourceOf is k) into deviceParent; the status counts on from done as adb names
// the files. A folder the run did not wholly deliver goes again as the other
// folders go (pushFiles).
void PushWholeRun(const std::wstring& serial, const std::vector<TreeFolder>& tree,
                  const std::vector<PushTreeFolder>& run, const std::vector<size_t>& sourceOf,
                  const std::wstring& deviceParent, UploadProgress* progress, const int& done,
                  const std::function<void(int n, bool always)>& show,
                  const std::function<void(size_t folder, int base)>& pushFiles) {
  const size_t count = run.size();
  size_t files = 0;
  for (const auto& folder : run) files += folder.files.size();
  const int before = done;
  // The bar follows the file adb names; a file it has passed counts whole
  // (1.0.40 goes on only after the device's answer); the verdict is the run's.
  std::vector<std::vector<bool>> barred(count);
  for (size_t k = 0; k < count; ++k) barred[k].assign(run[k].files.size(), false);
  bool onBar = false;
  size_t barSource = 0;
  size_t barFile = 0;
  const std::vector<bool> arrived = PushFoldersTogether(serial, run, deviceParent, [&](const PushTreeReader& adb) {
    show(before + static_cast<int>(adb.named()), false);
    if (!progress) return;
    if (!onBar || adb.onSource() != barSource || adb.onFile() != barFile) {
      if (onBar) progress->EndFile(true);
      onBar = true;
      barSource = adb.onSource();
      barFile = adb.onFile();
      barred[barSource][barFile] = true;
      progress->BeginFile(run[barSource].files[barFile]);
    }
    progress->FilePercent(adb.percent());
  });
  if (progress && onBar) progress->EndFile(arrived[barSource]);
  int delivered = 0;
  for (size_t k = 0; k < count; ++k) {
    if (!arrived[k]) continue;
    delivered += static_cast<int>(run[k].files.size());
    for (size_t i = 0; progress && i < run[k].files.size(); ++i) {
      if (barred[k][i]) continue;
      progress->BeginFile(run[k].files[i]);
      progress->EndFile(true);
    }
  }
  // A folder not wholly delivered goes again as the other folders go: its folders' files
  // in runs of their own, each file a run did not deliver alone.
  int base = before + delivered;
  for (size_t g = 1; g < tree.size(); ++g) {
    const size_t k = tree[g].owner == SIZE_MAX ? SIZE_MAX : sourceOf[tree[g].owner];
    if (k == SIZE_MAX || arrived[k]) continue;
    pushFiles(g, base);
    base += static_cast<int>(tree[g].files.size());
  }
  show(before + static_cast<int>(files), true);
}

}  // namespace

int PushFolder(TThread* worker, TStatusWindow* window, const std::wstring& serial, const std::wstring& localFolder,
               const std::wstring& relativePath, int& done, int total, UploadProgress* progress,
               std::wstring* firstFailure, bool foldersMade) {
  // The whole tree is looked at first: its folders are made together, then
  // folders that can go whole go together, and each other folder's files go together.
  int failures = 0;
  std::vector<std::wstring> notTaken;
  std::vector<TreeFolder> tree = WalkTree(localFolder, relativePath, failures, notTaken);
  ChooseWholeFolders(tree, localFolder, notTaken);
  std::vector<std::wstring> deviceFolders;
  for (const auto& folder : tree) deviceFolders.push_back(folder.device);
  // Also a folder whose listing fails is made, so it still shows up.
  if (!foldersMade) MakeDeviceFolders(serial, deviceFolders);

  ULONGLONG shownAt = 0;
  const auto show = [&](int n, bool always) {
    if (n <= done && !always) return;
    const ULONGLONG now = GetTickCount64();
    done = std::max(done, n);
    if (!always && now - shownAt < kStatusStepMs) return;
    shownAt = now;
    ShowState(worker, window,
              L"正在上传数据包(" + std::to_wstring(done) + L"/" + std::to_wstring(total) + L"),请耐心等待...");
  };
  // The files of folder f, into its own device folder, in runs of files;
  // n counts on from base and never goes back.
  const auto pushFiles = [&](size_t f, int base) {
    PushIntoFolder(
        serial, tree[f].files, tree[f].device, progress, [&](size_t i) { show(base + static_cast<int>(i) + 1, true); },
        firstFailure, failures);
  };

  // The folders taken whole, in runs of folders that share a parent.
  std::vector<bool> runDone(tree.size(), false);
  for (size_t f = 1; f < tree.size(); ++f) {
    if (tree[f].owner != f || runDone[f]) continue;
    const size_t parent = tree[f].parent;
    std::vector<size_t> group;
    for (size_t g = f; g < tree.size(); ++g) {
      if (tree[g].owner == g && tree[g].parent == parent && !runDone[g]) group.push_back(g);
    }
    std::vector<std::wstring> groupLocals;
    for (size_t g : group) groupLocals.push_back(localFolder + tree[g].relative.substr(0, tree[g].relative.size() - 1));
    for (size_t first = 0; first < group.size();) {
      size_t count = PushRunLength(serial, groupLocals, first, tree[parent].device, group.size());
      size_t files = 0;
      uint64_t bytes = 0;
      size_t fit = 0;
      for (; fit < count; ++fit) {
        const TreeFolder& g = tree[group[first + fit]];
        if (fit > 0 && (files + g.subtreeFiles > kMaxFilesPerTreeRun || bytes + g.subtreeBytes > kMaxBytesPerTreeRun))
          break;
        files += g.subtreeFiles;
        bytes += g.subtreeBytes;
      }
      count = std::max<size_t>(fit, 1);
      std::vector<PushTreeFolder> run(count);
      std::vector<size_t> sourceOf(tree.size(), SIZE_MAX);
      for (size_t k = 0; k < count; ++k) {
        run[k].localFolder = groupLocals[first + k];
        sourceOf[group[first + k]] = k;
        runDone[group[first + k]] = true;
      }
      for (size_t g = 1; g < tree.size(); ++g) {
        const size_t k = tree[g].owner == SIZE_MAX ? SIZE_MAX : sourceOf[tree[g].owner];
        if (k == SIZE_MAX) continue;
        for (const auto& file : tree[g].files) {
          run[k].files.push_back(file);
          run[k].remotes.push_back(tree[g].device + ExtractFileName(file));
        }
      }
      PushWholeRun(serial, tree, run, sourceOf, tree[parent].device, progress, done, show, pushFiles);
      first += count;
    }
  }

  // Every other folder's files, folder by folder.
  for (size_t f = 0; f < tree.size(); ++f) {
    if (tree[f].owner != SIZE_MAX) continue;
    const int first = done;
    pushFiles(f, first);
    done = first + static_cast<int>(tree[f].files.size());
  }
  return failures;
}

namespace {

// The package's sdcard folder, when there is one, and whether its tree may
// go: only a folder that is not there has nothing to deliver; one that cannot
// be looked at may hold anything, and a linked one could point outside the package.
enum class SdcardTree { Absent, Refused, Folder };

SdcardTree LookAtSdcardTree(const std::wstring& top) {
  const PathState state = StateOfPath(top);
  if (state == PathState::Unreadable) return SdcardTree::Refused;
  if (state != PathState::Folder) return SdcardTree::Absent;
  return IsLink(top) ? SdcardTree::Refused : SdcardTree::Folder;
}

}  // namespace

void MakeUploadFolders(const std::wstring& serial, const std::wstring& obbId) {
  std::vector<std::wstring> folders = MkdirLevels(L"Android/obb/" + obbId);
  const std::wstring top = PackageFolder() + L"sdcard";
  if (LookAtSdcardTree(top) == SdcardTree::Folder) {
    // What this walk leaves out, the tree's own walk counts when its files go.
    int leftOut = 0;
    std::vector<std::wstring> notTaken;
    for (const auto& folder : WalkTree(top + L"\\", L"/", leftOut, notTaken)) folders.push_back(folder.device);
  }
  MakeDeviceFolders(serial, folders);
}

int PushSdcardTree(TThread* worker, TStatusWindow* window, const std::wstring& serial, UploadProgress* progress,
                   std::wstring* firstFailure, bool foldersMade) {
  const std::wstring top = PackageFolder() + L"sdcard";
  switch (LookAtSdcardTree(top)) {
    case SdcardTree::Absent:
      return 0;
    case SdcardTree::Refused:
      return 1;
    case SdcardTree::Folder:
      break;
  }
  int done = 0;
  const int total = progress && progress->TreeFiles() >= 0 ? progress->TreeFiles() : CountFiles(top + L"\\");
  return PushFolder(worker, window, serial, top + L"\\", L"/", done, total, progress, firstFailure, foldersMade);
}
