#pragma once
// Walking a folder: every entry, hidden and system ones too. The sdcard upload
// and the count of its files take entries by the same rules, so the progress
// total always matches what is pushed.
#include <windows.h>

#include <string>

class FolderListing {
public:
  // folder ends with a backslash.
  explicit FolderListing(const std::wstring& folder) : find_(FindFirstFileW((folder + L"*").c_str(), &entry_)) {}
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

inline bool IsFolderEntry(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// A linked folder (symbolic link or junction) may point anywhere, also back up
// the tree: it is neither counted nor walked.
inline bool IsLinkedFolder(DWORD attributes) {
  return IsFolderEntry(attributes) && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

inline bool IsDotEntry(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}
