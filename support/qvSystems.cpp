// Folder macros over the running system.
#include "support/qvSystems.h"

#include <windows.h>
#include <shlobj.h>

#include "support/qvFiles.h"
#include "support/qvFolderMacros.h"
#include "support/qvHandles.h"

namespace {

// The shell's item id lists live in COM task memory.
struct ItemIdListKind : NullMeansNone<LPITEMIDLIST> {
  static bool Close(LPITEMIDLIST list) {
    CoTaskMemFree(list);
    return true;
  }
};
using ItemIdList = HandleOwner<ItemIdListKind>;

// The major version the system reports. GetVersionExW is looked up rather
// than linked, and any failure counts as a current Windows.
int QueryWindowsMajorVersion() {
  using GetVersionExFunction = BOOL(WINAPI*)(OSVERSIONINFOW*);
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  const auto getVersionEx =
      kernel == nullptr
          ? nullptr
          : reinterpret_cast<GetVersionExFunction>(reinterpret_cast<void*>(GetProcAddress(kernel, "GetVersionExW")));
  OSVERSIONINFOW info;
  ZeroMemory(&info, sizeof(info));
  info.dwOSVersionInfoSize = sizeof(info);
  if (getVersionEx == nullptr || !getVersionEx(&info) || info.dwMajorVersion == 0) {
    return 6;
  }
  return static_cast<int>(info.dwMajorVersion);
}

class SystemHost : public FolderMacroHost {
 public:
  bool ExpandEnvironment(const std::wstring& text, std::wstring& expanded) const override {
    wchar_t buffer[kEnvironmentBufferSize] = {};
    const DWORD needed = ExpandEnvironmentStringsW(text.c_str(), buffer, kEnvironmentBufferSize);
    if (needed == 0 || needed > kEnvironmentBufferSize) {
      return false;
    }
    expanded = buffer;
    return true;
  }

  bool SpecialFolder(int id, std::wstring& path) const override {
    ItemIdList list;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, id, list.receive())) || list.get() == nullptr) {
      return false;
    }
    wchar_t buffer[MAX_PATH] = {};
    if (!SHGetPathFromIDListW(list.get(), buffer)) {
      return false;
    }
    path = buffer;
    return true;
  }

  std::wstring ProgramFolder() const override { return PackageFolder(); }

  int WindowsMajorVersion() const override {
    static const int version = QueryWindowsMajorVersion();
    return version;
  }

  std::wstring LongPathName(const std::wstring& path) const override { return ::LongPathName(path); }
};

}  // namespace

std::wstring ExpandFolderMacros(const std::wstring& pattern) {
  const SystemHost host;
  return ExpandFolderMacrosWith(pattern, host);
}
