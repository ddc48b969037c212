#pragma once
// Listing a folder: every entry, hidden and system ones too. ListFiles and the
// walk below both list through it. The sdcard upload, the count of its files
// and the desktop extraction take entries by the same rules, so the progress
// total always matches what is pushed, and whatever is not taken is counted.
#include <windows.h>

#include <functional>
#include <string>

#include "support/qvHandles.h"
#include "support/qvPaths.h"

class FolderListing {
 public:
  // The entries of folder (ending with a backslash) whose long names match
  // mask (MatchesNamePattern: the system also matches short names, which
  // are passed over here); long paths are listed in their extended form.
  explicit FolderListing(const std::wstring& folder, const std::wstring& mask = L"*")
      : mask_(mask),
        find_(FindFirstFileW(FileSystemPath(folder + mask).c_str(), &entry_)),
        openError_(find_ ? ERROR_SUCCESS : GetLastError()) {
    if (!find_ || Wanted()) return;
    if (!Next()) {
      // Only short names matched: nothing is there, as the system says when none does.
      openError_ = complete_ ? static_cast<DWORD>(ERROR_FILE_NOT_FOUND) : nextError_;
      find_.reset();
      complete_ = false;
    }
  }
  FolderListing(const FolderListing&) = delete;
  FolderListing& operator=(const FolderListing&) = delete;

  bool opened() const { return static_cast<bool>(find_); }
  // Not opened because nothing is there: no entry matches, or the folder
  // does not exist. Any other reason (no access, a name that cannot be
  // resolved, ...) leaves the entries unknown.
  bool absent() const { return openError_ == ERROR_FILE_NOT_FOUND || openError_ == ERROR_PATH_NOT_FOUND; }
  const WIN32_FIND_DATAW& entry() const { return entry_; }
  bool Next() {
    while (FindNextFileW(find_.get(), &entry_)) {
      if (Wanted()) return true;
    }
    nextError_ = GetLastError();
    complete_ = nextError_ == ERROR_NO_MORE_FILES;
    return false;
  }
  // After the last Next: every entry was seen (the listing did not stop on an error).
  bool complete() const { return complete_; }

 private:
  bool Wanted() const { return mask_ == L"*" || MatchesNamePattern(entry_.cFileName, mask_); }

  WIN32_FIND_DATAW entry_{};
  std::wstring mask_;
  UniqueFind find_;
  DWORD openError_;
  DWORD nextError_ = ERROR_SUCCESS;
  bool complete_ = false;
};

inline bool IsFolderEntry(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

inline bool IsDotEntry(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// A link (symbolic link or junction, to a folder or a file) may point anywhere,
// also back up the tree or out of the package: it is never followed. A link
// is a reparse point whose tag names another place, or an entry that does
// not resolve to the path it was found under (Wine marks no file link).
// Other reparse points (cloud placeholders, deduplicated or compressed
// files) are the files and folders they look like. What cannot be opened to
// be checked counts as a link too: it is not taken.
bool IsLink(const std::wstring& path);
// Whether folder + relative (relative may hold '/' or '\') is a link or lies
// below one: it must resolve to the folder's resolved name plus relative.
bool IsLinkBelow(const std::wstring& folder, const std::wstring& relative);

// What is at a path, told by its attributes. Only "file not found" and "path
// not found" mean that nothing is there; a path whose attributes cannot be
// read for any other reason is Unreadable.
enum class PathState { Absent, File, Folder, Unreadable };
PathState StateOfPath(const std::wstring& path);

// Walks folder (ending with '\') depth-first in listing order: onFolder for the
// folder itself and then each folder below it (before its entries), onFile for
// each file; both get the path relative to folder (a folder's ends with '\').
// Links are not followed and nothing is called for them, nor for folders
// deeper than kMaxWalkDepth below folder. Returns how many entries were not
// taken: links, folders too deep, and folders whose listing failed or
// stopped early; onNotTaken, when given, hears the relative path of each.
constexpr int kMaxWalkDepth = 100;
using WalkVisit = std::function<void(const std::wstring& relative)>;
int WalkFolder(const std::wstring& folder, const WalkVisit& onFolder, const WalkVisit& onFile,
               const WalkVisit& onNotTaken = WalkVisit());
