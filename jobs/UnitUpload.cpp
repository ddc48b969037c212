#include "jobs/UnitUpload.h"

#include <windows.h>

#include "bridge/UnitAdb.h"
#include "jobs/qvThread.h"
#include "support/qvFiles.h"
#include "support/qvPaths.h"

namespace {

// A listing of every entry of a folder, hidden and system ones too; closed on
// every path.
class FolderListing {
public:
  explicit FolderListing(const std::wstring& folder)
      : find_(FindFirstFileW((folder + L"*").c_str(), &entry_)) {}
  ~FolderListing() {
    if (opened()) FindClose(find_);
  }
  FolderListing(const FolderListing&) = delete;
  FolderListing& operator=(const FolderListing&) = delete;

  bool opened() const { return find_ != INVALID_HANDLE_VALUE; }
  const WIN32_FIND_DATAW& entry() const { return entry_; }
  bool Next() { return FindNextFileW(find_, &entry_) != FALSE; }

private:
  WIN32_FIND_DATAW entry_{};
  HANDLE find_;
};

bool IsDirectory(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// A linked folder (symbolic link or junction) may point anywhere, also back
// up the tree: it is neither counted nor walked, as in CountFiles.
bool IsLinkedFolder(DWORD attributes) { return IsDirectory(attributes) && (attributes & FILE_ATTRIBUTE_REPARSE_POINT); }

}  // namespace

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
    const std::wstring name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    if (!IsDirectory(entry.dwFileAttributes)) {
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
