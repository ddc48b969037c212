// Local file system and shell helpers.
#include "support/qvFiles.h"

#include <algorithm>

#include <windows.h>
#include <shellapi.h>

#include "support/qvCodePage.h"
#include "support/qvFolderListing.h"
#include "support/qvHandles.h"
#include "support/qvPaths.h"
#include "support/qvString.h"

namespace {

bool WriteAll(HANDLE file, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

// Where what path names really is, below its volume's root, as the system
// resolves it (links included); empty when it cannot be opened.
std::wstring ResolvedName(std::wstring path) {
  if (path.size() > 3 && path.back() == L'\\') {
    path.pop_back();
  }
  UniqueHandle handle(CreateFileW(FileSystemPath(path).c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle) {
    return std::wstring();
  }
  // A name of up to 32767 characters fits.
  std::vector<DWORD> buffer((sizeof(FILE_NAME_INFO) + 65536 + sizeof(DWORD) - 1) / sizeof(DWORD));
  auto* info = reinterpret_cast<FILE_NAME_INFO*>(buffer.data());
  if (!GetFileInformationByHandleEx(handle.get(), FileNameInfo, info,
                                    static_cast<DWORD>(buffer.size() * sizeof(DWORD)))) {
    return std::wstring();
  }
  return std::wstring(info->FileName, info->FileNameLength / sizeof(wchar_t));
}

// Whether path, found in the folder that resolves to resolvedFolder, is a link.
bool IsLinkIn(const std::wstring& resolvedFolder, const std::wstring& path, DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return true;
  }
  // Compared below the folder's own resolved name, so a drive letter, a
  // share or 8.3 names further up play no part.
  const std::wstring own = ResolvedName(path);
  if (resolvedFolder.empty() || own.empty()) {
    return true;  // what cannot be checked is not taken
  }
  const std::wstring expected =
      (resolvedFolder.back() == L'\\' ? resolvedFolder : resolvedFolder + L'\\') + ExtractFileName(path);
  return CompareStringOrdinal(own.c_str(), static_cast<int>(own.size()), expected.c_str(),
                              static_cast<int>(expected.size()), TRUE) != CSTR_EQUAL;
}

int WalkInto(const std::wstring& folder, const std::wstring& relative, const WalkVisit& onFolder,
             const WalkVisit& onFile) {
  if (onFolder) onFolder(relative);
  FolderListing listing(folder + relative);
  if (!listing.opened()) {
    return 1;
  }
  // Resolved once for all its entries.
  const std::wstring resolvedFolder = ResolvedName(folder + relative);
  int skipped = 0;
  do {
    const WIN32_FIND_DATAW& entry = listing.entry();
    if (IsDotEntry(entry.cFileName)) continue;
    const std::wstring name = relative + entry.cFileName;
    if (IsLinkIn(resolvedFolder, folder + name, entry.dwFileAttributes)) {
      ++skipped;
    } else if (IsFolderEntry(entry.dwFileAttributes)) {
      skipped += WalkInto(folder, name + L"\\", onFolder, onFile);
    } else if (onFile) {
      onFile(name);
    }
  } while (listing.Next());
  return listing.complete() ? skipped : skipped + 1;
}

}  // namespace

bool IsLink(const std::wstring& path, DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return true;
  }
  return IsLinkIn(ResolvedName(ExtractFilePath(path)), path, attributes);
}

int WalkFolder(const std::wstring& folder, const WalkVisit& onFolder, const WalkVisit& onFile) {
  return WalkInto(folder, std::wstring(), onFolder, onFile);
}

namespace {

std::vector<std::wstring> ListEntries(const std::wstring& folder, const std::wstring& mask, bool folders) {
  std::vector<std::wstring> paths;
  FolderListing listing(folder, mask);
  if (!listing.opened()) {
    return paths;
  }
  do {
    const WIN32_FIND_DATAW& entry = listing.entry();
    if (IsFolderEntry(entry.dwFileAttributes) == folders && !IsDotEntry(entry.cFileName)) {
      paths.push_back(folder + entry.cFileName);
    }
  } while (listing.Next());
  return paths;
}

}  // namespace

std::vector<std::wstring> ListFiles(const std::wstring& folder, const std::wstring& mask) {
  return ListEntries(folder, mask, false);
}

std::vector<std::wstring> ListFolders(const std::wstring& folder, const std::wstring& mask) {
  return ListEntries(folder, mask, true);
}

bool ShellCopy(const std::wstring& source, const std::wstring& target) {
  // Both lists end in two NULs of their own, three with the string's end.
  const std::wstring from = source + L'\0' + L'\0';
  const std::wstring to = target + L'\0' + L'\0';
  SHFILEOPSTRUCTW request;
  ZeroMemory(&request, sizeof(request));
  request.hwnd = nullptr;  // no window: the flags below keep every dialog away
  request.wFunc = FO_COPY;
  request.pFrom = from.c_str();
  request.pTo = to.c_str();
  request.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
  request.fAnyOperationsAborted = FALSE;
  request.hNameMappings = nullptr;
  request.lpszProgressTitle = L"正在复制中，请勿关闭";
  return SHFileOperationW(&request) == 0;
}

int ShellOpenFile(const std::wstring& path) {
  const std::wstring folder = ExtractFilePath(path);
  const HINSTANCE code = ShellExecuteW(nullptr, L"open", path.c_str(), L"", folder.c_str(), SW_SHOWNORMAL);
  return static_cast<int>(reinterpret_cast<INT_PTR>(code));
}

int ShellOpen(const std::wstring& pathOrAddress) {
  const HINSTANCE code = ShellExecuteW(nullptr, L"open", pathOrAddress.c_str(), L"", L"", SW_SHOWNORMAL);
  return static_cast<int>(reinterpret_cast<INT_PTR>(code));
}

int SaveTextFile(const std::wstring& text, const std::wstring& path) {
  // A bare name would land in the current folder, which the program never uses.
  const std::wstring folder = ExtractFilePath(path);
  if (folder.empty() || ExtractFileName(path).empty()) {
    return -1;
  }
  if (!FolderExists(folder)) {
    ForceFolders(folder);
  }
  std::wstring content;
  for (const std::wstring& line : SplitLines(text.substr(0, text.find(L'\0')))) {
    content += line;
    content += L"\r\n";
  }
  std::string bytes = WideToAnsi(content);
  if (!content.empty() && bytes.empty()) {
    return -1;
  }
  if (!bytes.empty() && GetACP() == CP_UTF8) {
    bytes.insert(0, "\xEF\xBB\xBF");
  }
  UniqueHandle file(CreateFileW(FileSystemPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    return -1;
  }
  const bool written = WriteAll(file.get(), bytes);
  return file.close() && written ? 1 : -1;
}

std::wstring LongPathName(const std::wstring& path) {
  wchar_t buffer[MAX_PATH] = {};
  const DWORD length = GetLongPathNameW(path.c_str(), buffer, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    return std::wstring();
  }
  return std::wstring(buffer);
}

std::wstring PackageFolder() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, &buffer[0], static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      return std::wstring();
    }
    if (length < buffer.size()) {
      buffer.resize(length);
      return ExtractFilePath(buffer);
    }
    if (buffer.size() >= 32768) {
      return std::wstring();
    }
    buffer.resize(buffer.size() * 2);
  }
}

bool FileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(FileSystemPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FolderExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(FileSystemPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool ForceFolders(const std::wstring& path) {
  std::wstring folder = path;
  while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) {
    folder.pop_back();
  }
  if (folder.empty()) {
    return false;
  }
  if (FolderExists(folder)) {
    return true;
  }
  // Each step takes off one name, so the climb ends at the root.
  const std::wstring parent = ExtractFilePath(folder);
  if (!parent.empty() && parent.size() < folder.size()) {
    ForceFolders(parent);
  }
  CreateDirectoryW(FileSystemPath(folder).c_str(), nullptr);
  return FolderExists(folder);
}
