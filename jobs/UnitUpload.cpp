#include "jobs/UnitUpload.h"

#include <windows.h>

#include "bridge/UnitAdb.h"
#include "jobs/qvThread.h"
#include "support/qvFiles.h"
#include "support/qvFolderListing.h"
#include "support/qvPaths.h"

int PushObbFiles(TThread* worker, TStatusWindow* window, const std::wstring& serial, const std::wstring& obbId,
                 bool showEachFile) {
  int failures = 0;
  const std::wstring target = L"/sdcard/Android/obb/" + obbId + L"/";
  for (const auto& path : ListFiles(PackageFolder(), L"*.obb")) {
    if (showEachFile) ShowState(worker, window, L"正在上传数据包" + ExtractFileName(path) + L",请耐心等待...");
    if (PushFile(serial, path, target) == -1) ++failures;
  }
  return failures;
}

int PushFolder(TThread* worker, TStatusWindow* window, const std::wstring& serial, const std::wstring& localFolder,
               const std::wstring& relativePath, int& done, int total) {
  FolderListing listing(localFolder);
  // Also when the listing failed, so an unreadable folder still shows up.
  MakeDeviceDir(serial, relativePath);
  if (!listing.opened()) return 0;
  int failures = 0;
  do {
    const WIN32_FIND_DATAW& entry = listing.entry();
    if (IsDotEntry(entry.cFileName)) continue;
    const std::wstring name = entry.cFileName;
    if (!IsFolderEntry(entry.dwFileAttributes)) {
      ++done;
      ShowState(worker, window,
                L"正在上传数据包(" + std::to_wstring(done) + L"/" + std::to_wstring(total) + L"),请耐心等待...");
      if (PushFile(serial, localFolder + name, L"sdcard/" + relativePath) == -1) ++failures;
    } else if (!IsLinkedFolder(entry.dwFileAttributes)) {
      failures += PushFolder(worker, window, serial, localFolder + name + L"\\", relativePath + name + L"/", done, total);
    }
  } while (listing.Next());
  return failures;
}

int PushSdcardTree(TThread* worker, TStatusWindow* window, const std::wstring& serial) {
  const std::wstring top = PackageFolder() + L"sdcard";
  // A linked sdcard folder could point outside the package.
  if (!FolderExists(top) || IsLinkedFolder(GetFileAttributesW(top.c_str()))) return 0;
  int done = 0;
  const int total = CountFiles(top + L"\\");
  return PushFolder(worker, window, serial, top + L"\\", L"/", done, total);
}
