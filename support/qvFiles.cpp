// Local file system and shell helpers.
#include "support/qvFiles.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <windows.h>
#include <shellapi.h>

#include "support/qvCodePage.h"
#include "support/qvFolderListing.h"
#include "support/qvHandles.h"
#include "support/qvPaths.h"
#include "support/qvReparseTag.h"
#include "support/qvTextFile.h"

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

bool SameName(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

std::wstring WithSeparator(const std::wstring& folder) { return folder.back() == L'\\' ? folder : folder + L'\\'; }

// Whether path, found in the folder that resolves to resolvedFolder under
// relative (backslashes only), is a link. Compared below the folder's own
// resolved name, so a drive letter, a share or 8.3 names further up play no part.
bool ResolvesElsewhere(const std::wstring& resolvedFolder, const std::wstring& path, const std::wstring& relative) {
  const std::wstring own = ResolvedName(path);
  if (resolvedFolder.empty() || own.empty()) {
    return true;  // what cannot be checked is not taken
  }
  return !SameName(own, WithSeparator(resolvedFolder) + relative);
}

// The reparse tag is only set where the attributes mark a reparse point.
bool HasLinkTag(DWORD attributes, DWORD reparseTag) {
  return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsLinkReparseTag(reparseTag);
}

// A listed entry of the folder that resolves to resolvedFolder.
bool IsLinkEntry(const std::wstring& resolvedFolder, const std::wstring& path, const WIN32_FIND_DATAW& entry) {
  return HasLinkTag(entry.dwFileAttributes, entry.dwReserved0) ||
         ResolvesElsewhere(resolvedFolder, path, entry.cFileName);
}

// The reparse tag of the path itself, not of what it may point at.
bool ReadsAsLinkTag(const std::wstring& path, bool& link) {
  UniqueHandle handle(CreateFileW(FileSystemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  FILE_ATTRIBUTE_TAG_INFO info = {};
  if (!handle || !GetFileInformationByHandleEx(handle.get(), FileAttributeTagInfo, &info, sizeof(info))) {
    return false;
  }
  link = HasLinkTag(info.FileAttributes, info.ReparseTag);
  return true;
}

// One folder of a walk: its place below the top, its listing and its
// resolved name, shared by all its entries.
struct WalkLevel {
  WalkLevel(const std::wstring& top, std::wstring relativeFolder)
      : relative(std::move(relativeFolder)), listing(top + relative), resolved(ResolvedName(top + relative)) {}
  std::wstring relative;
  FolderListing listing;
  std::wstring resolved;
  bool started = false;
};

}  // namespace

bool IsLink(const std::wstring& path) {
  const std::wstring plain = WithBackslashes(path);
  bool link = true;
  if (!ReadsAsLinkTag(plain, link) || link) {
    return true;
  }
  return ResolvesElsewhere(ResolvedName(ExtractFilePath(plain)), plain, ExtractFileName(plain));
}

bool IsLinkBelow(const std::wstring& folder, const std::wstring& relative) {
  // Windows reads a run of separators as one.
  std::wstring inside = WithBackslashes(relative);
  const auto doubled = [](wchar_t a, wchar_t b) { return a == L'\\' && b == L'\\'; };
  inside.erase(std::unique(inside.begin(), inside.end(), doubled), inside.end());
  return IsLink(folder + inside) || ResolvesElsewhere(ResolvedName(folder), folder + inside, inside);
}

PathState StateOfPath(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(FileSystemPath(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathState::Folder : PathState::File;
  }
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PathState::Absent : PathState::Unreadable;
}

int WalkFolder(const std::wstring& folder, const WalkVisit& onFolder, const WalkVisit& onFile,
               const WalkVisit& onNotTaken) {
  // The open folders, outermost first: a tree of any depth costs heap, not stack.
  std::vector<std::unique_ptr<WalkLevel>> levels;
  int skipped = 0;
  const auto notTaken = [&](const std::wstring& relative) {
    ++skipped;
    if (onNotTaken) onNotTaken(relative);
  };
  const auto enter = [&](const std::wstring& relative) {
    if (onFolder) onFolder(relative);
    auto level = std::make_unique<WalkLevel>(folder, relative);
    if (level->listing.opened()) {
      levels.push_back(std::move(level));
    } else {
      notTaken(relative);
    }
  };
  enter(std::wstring());
  while (!levels.empty()) {
    WalkLevel& level = *levels.back();
    const bool more = level.started ? level.listing.Next() : true;
    level.started = true;
    if (!more) {
      if (!level.listing.complete()) notTaken(level.relative);
      levels.pop_back();
      continue;
    }
    const WIN32_FIND_DATAW& entry = level.listing.entry();
    if (IsDotEntry(entry.cFileName)) continue;
    const std::wstring name = level.relative + entry.cFileName;
    if (IsLinkEntry(level.resolved, folder + name, entry)) {
      notTaken(name);
    } else if (!IsFolderEntry(entry.dwFileAttributes)) {
      if (onFile) onFile(name);
    } else if (levels.size() >= static_cast<size_t>(kMaxWalkDepth)) {
      notTaken(name + L"\\");  // no real package goes this deep; what lies below is not taken
    } else {
      enter(name + L"\\");
    }
  }
  return skipped;
}

namespace {

std::vector<std::wstring> ListEntries(const std::wstring& folder, const std::wstring& mask, bool folders,
                                      bool& complete) {
  std::vector<std::wstring> paths;
  FolderListing listing(folder, mask);
  if (!listing.opened()) {
    complete = listing.absent();
    return paths;
  }
  do {
    const WIN32_FIND_DATAW& entry = listing.entry();
    if (IsFolderEntry(entry.dwFileAttributes) == folders && !IsDotEntry(entry.cFileName)) {
      paths.push_back(folder + entry.cFileName);
    }
  } while (listing.Next());
  complete = listing.complete();
  return paths;
}

}  // namespace

std::vector<std::wstring> ListFiles(const std::wstring& folder, const std::wstring& mask) {
  bool complete = false;
  return ListEntries(folder, mask, false, complete);
}

std::vector<std::wstring> ListFiles(const std::wstring& folder, const std::wstring& mask, bool& complete) {
  return ListEntries(folder, mask, false, complete);
}

std::vector<std::wstring> ListFolders(const std::wstring& folder, const std::wstring& mask) {
  bool complete = false;
  return ListEntries(folder, mask, true, complete);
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
  const std::string bytes = TextFileBytes(text, AnsiCodePage(), WideToAnsiExact);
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
