#include "bridge/adb/ApkCopy.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "support/qvFiles.h"
#include "support/qvFolderListing.h"
#include "support/qvHandles.h"
#include "support/qvPaths.h"

namespace {

std::wstring TempFolder() {
  std::wstring temp(MAX_PATH + 1, L'\0');
  for (int attempt = 0; attempt < 3; ++attempt) {
    const DWORD length = GetTempPathW(static_cast<DWORD>(temp.size()), &temp[0]);
    if (length == 0) {
      return std::wstring();
    }
    if (length < temp.size()) {
      temp.resize(length);
      return temp;
    }
    temp.assign(length + 1, L'\0');
  }
  return std::wstring();
}

// True unless the process is known to have ended (its id no longer names one).
bool ProcessMayRun(DWORD processId) {
  const UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
  if (!process) {
    return GetLastError() != ERROR_INVALID_PARAMETER;
  }
  return WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

// The path itself (a link included, never what it points at), opened so
// that nobody can delete, rename or replace it while the handle lives.
UniqueHandle OpenHeld(const std::wstring& path, DWORD access) {
  return UniqueHandle(CreateFileW(FileSystemPath(path).c_str(), access | DELETE | FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// Whether the held entry is a plain folder (wanted) or a plain file: no
// reparse point of any kind, not even a placeholder.
bool IsPlainEntry(HANDLE held, bool folder) {
  FILE_ATTRIBUTE_TAG_INFO info = {};
  if (!GetFileInformationByHandleEx(held, FileAttributeTagInfo, &info, sizeof(info))) {
    return false;
  }
  return (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
         ((info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == folder;
}

// Deletes the held entry when its handle closes.
bool DeleteWhenClosed(HANDLE held) {
  FILE_DISPOSITION_INFO disposition = {};
  disposition.DeleteFile = TRUE;
  return SetFileInformationByHandle(held, FileDispositionInfo, &disposition, sizeof(disposition)) != FALSE;
}

// The names in a held folder, read through its handle: a listing by path
// would need the delete sharing that the hold refuses. False when the
// listing failed or stopped early.
bool ListHeldFolder(HANDLE held, std::vector<std::wstring>& names) {
  std::vector<LONGLONG> buffer(8192);  // the entries hold 64-bit fields
  FILE_INFO_BY_HANDLE_CLASS request = FileFullDirectoryRestartInfo;
  for (;;) {
    if (!GetFileInformationByHandleEx(held, request, buffer.data(),
                                      static_cast<DWORD>(buffer.size() * sizeof(LONGLONG)))) {
      return GetLastError() == ERROR_NO_MORE_FILES;
    }
    request = FileFullDirectoryInfo;
    const char* at = reinterpret_cast<const char*>(buffer.data());
    for (;;) {
      const auto* entry = reinterpret_cast<const FILE_FULL_DIR_INFO*>(at);
      names.emplace_back(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
      if (entry->NextEntryOffset == 0) break;
      at += entry->NextEntryOffset;
    }
  }
}

// One leftover folder: the copies in it, then the folder itself. The folder
// is held from the check to its removal, so it cannot be swapped for a link
// in between; anything in it that the copy step does not make stays, and
// so does the folder then.
void RemoveApkCopyFolder(const std::wstring& folder) {
  const UniqueHandle held = OpenHeld(folder, FILE_LIST_DIRECTORY | SYNCHRONIZE);
  std::vector<std::wstring> names;
  if (!held || !IsPlainEntry(held.get(), true) || !ListHeldFolder(held.get(), names)) {
    return;
  }
  for (const std::wstring& name : names) {
    if (!IsApkCopyName(name)) {
      continue;  // "." and ".." too
    }
    const UniqueHandle file = OpenHeld(folder + L"\\" + name, FILE_WRITE_ATTRIBUTES);
    if (!file || !IsPlainEntry(file.get(), false)) {
      continue;
    }
    // The copy keeps a read-only source's attribute, which refuses deletion.
    FILE_BASIC_INFO basic = {};
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    SetFileInformationByHandle(file.get(), FileBasicInfo, &basic, sizeof(basic));
    DeleteWhenClosed(file.get());
  }
  // Removed when the handle closes, and only when nothing is left in it.
  DeleteWhenClosed(held.get());
}

}  // namespace

TempCopy::TempCopy(const std::wstring& source, const std::wstring& name) : temp_(TempFolder()) {
  static volatile LONG counter = 0;
  const std::wstring& temp = temp_;
  if (temp.empty()) {
    return;
  }
  for (int attempt = 0; attempt < 100 && folder_.empty(); ++attempt) {
    const std::wstring candidate = temp + ApkCopyFolderName(GetCurrentProcessId(), GetTickCount(),
                                                            static_cast<uint32_t>(InterlockedIncrement(&counter)));
    if (CreateDirectoryW(FileSystemPath(candidate).c_str(), nullptr)) {
      folder_ = candidate;
    } else if (GetLastError() != ERROR_ALREADY_EXISTS) {
      return;
    }
  }
  if (folder_.empty()) {
    return;
  }
  file_ = folder_ + L"\\" + name;
  copied_ = CopyFileW(FileSystemPath(source).c_str(), FileSystemPath(file_).c_str(), TRUE) != FALSE;
}

TempCopy::~TempCopy() {
  if (folder_.empty()) {
    return;
  }
  // Also after a failed copy, which may leave part of the file; the copy
  // keeps a read-only source's attribute, which DeleteFileW refuses.
  SetFileAttributesW(FileSystemPath(file_).c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(FileSystemPath(file_).c_str());
  RemoveDirectoryW(FileSystemPath(folder_).c_str());
}

bool CanRead(const std::wstring& path) {
  const UniqueHandle file(CreateFileW(FileSystemPath(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  return static_cast<bool>(file);
}

void RemoveLeftoverApkCopies() {
  const std::wstring temp = TempFolder();
  if (temp.empty()) {
    return;
  }
  for (const auto& folder : ListFolders(temp, L"tarvel-apk-*")) {
    uint32_t owner = 0;
    // Only a folder of exactly our form, whose run has ended: a running one still needs its copy.
    if (!ParseApkCopyFolderName(ExtractFileName(folder), owner) || owner == 0 || owner == GetCurrentProcessId() ||
        ProcessMayRun(owner)) {
      continue;
    }
    RemoveApkCopyFolder(folder);
  }
}
