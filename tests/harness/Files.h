#pragma once
// Files as the tests and the simulated adb see them through Win32: the
// entries of a folder, a whole file read or written, a folder made with its
// parents or removed with everything in it. Header only: the simulated adb,
// a program of its own, uses it too.
#include <windows.h>

#include <string>
#include <vector>

namespace harness {

struct FolderEntry {
  std::wstring name;
  std::wstring shortName;  // the 8.3 name, empty where there is none
  DWORD attributes = 0;
  bool isFolder() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
  bool isLink() const { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
};

inline std::wstring WithoutBackslash(std::wstring folder) {
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  return folder;
}

// The entries directly in a folder (given with or without its last
// backslash), without "." and "..".
inline std::vector<FolderEntry> ListFolder(const std::wstring& folder) {
  std::vector<FolderEntry> entries;
  WIN32_FIND_DATAW entry;
  const HANDLE find = FindFirstFileW((WithoutBackslash(folder) + L"\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") entries.push_back({name, entry.cAlternateFileName, entry.dwFileAttributes});
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  return entries;
}

// Makes the folder and every missing folder above it.
inline void ForceFolder(const std::wstring& path) {
  for (size_t i = 3; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == L'\\') CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
  }
}

inline std::string ReadAll(const std::wstring& path) {
  std::string bytes;
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return bytes;
  char buf[65536];
  DWORD got = 0;
  while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) bytes.append(buf, got);
  CloseHandle(h);
  return bytes;
}

inline void WriteAll(const std::wstring& path, const std::string& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD put = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
  CloseHandle(h);
}

// Removes the folder (given with or without its last backslash) and all in
// it, read-only entries too; a link is removed, never followed.
inline void RemoveTree(const std::wstring& folder) {
  const std::wstring base = WithoutBackslash(folder);
  for (const FolderEntry& entry : ListFolder(base)) {
    const std::wstring path = base + L"\\" + entry.name;
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (entry.isFolder() && !entry.isLink()) {
      RemoveTree(path);
    } else if (entry.isFolder()) {
      RemoveDirectoryW(path.c_str());
    } else {
      DeleteFileW(path.c_str());
    }
  }
  SetFileAttributesW(base.c_str(), FILE_ATTRIBUTE_NORMAL);
  RemoveDirectoryW(base.c_str());
}

}  // namespace harness
