#include "ExtractFiles.h"

#include <vector>

#include "OwnedHandles.h"
#include "tests/harness/Files.h"

namespace extract {
namespace {

using harness::WithoutBackslash;

void AddTree(const std::wstring& folder, const std::wstring& prefix, std::set<std::wstring>& tree) {
  for (const harness::FolderEntry& entry : harness::ListFolder(folder)) {
    const std::wstring& name = entry.name;
    if (entry.isFolder()) {
      tree.insert(prefix + name + L"\\");
      AddTree(WithoutBackslash(folder) + L"\\" + name, prefix + name + L"\\", tree);
    } else {
      tree.insert(prefix + name);
    }
  }
}

}  // namespace

std::wstring ParentFolder(const std::wstring& folder) {
  const std::wstring path = WithoutBackslash(folder);
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

bool IsPlainFolder(const std::wstring& folder) {
  // Wine marks a Linux symbolic link as a reparse point; the final path
  // catches a link further up as well.
  const std::wstring path = WithoutBackslash(folder);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return false;
  }
  const drive::OwnedHandle handle(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (handle.get() == INVALID_HANDLE_VALUE) return false;
  wchar_t final[MAX_PATH * 2] = {};
  const DWORD length = GetFinalPathNameByHandleW(handle.get(), final, MAX_PATH * 2, 0);
  return length > 0 && length < MAX_PATH * 2 && lstrcmpiW(final, (L"\\\\?\\" + path).c_str()) == 0;
}

std::set<std::wstring> Entries(const std::wstring& folder) {
  std::set<std::wstring> names;
  for (const harness::FolderEntry& entry : harness::ListFolder(folder)) names.insert(entry.name);
  return names;
}

std::set<std::wstring> Tree(const std::wstring& folder) {
  std::set<std::wstring> tree;
  AddTree(folder, L"", tree);
  return tree;
}

void EndProcess(DWORD processId) {
  const drive::OwnedHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, processId));
  if (process) TerminateProcess(process.get(), 1);
}

}  // namespace extract
