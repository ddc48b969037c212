#include "platform/SystemLibraries.h"

#include <string>

namespace {

// The flags of the newer loader; Windows 7 without KB2533623 rejects them.
constexpr DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32

using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);

FARPROC Kernel32Function(const char* name) { return GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name); }

// AddDllDirectory comes with the same update as the search flags.
bool HasSearchFlags() {
  static const bool has = Kernel32Function("AddDllDirectory") != nullptr;
  return has;
}

}  // namespace

void RestrictDllSearch() {
  SetDllDirectoryW(L"");  // takes the current folder out of the search
  const auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFn>(
      reinterpret_cast<void*>(Kernel32Function("SetDefaultDllDirectories")));
  if (setDefault) setDefault(kSearchSystem32);
}

HMODULE LoadSystemLibrary(const wchar_t* name) {
  if (HMODULE loaded = GetModuleHandleW(name)) return loaded;
  if (HasSearchFlags()) return LoadLibraryExW(name, nullptr, kSearchSystem32);
  // Without the flags: the full path, and the DLL's own imports searched from its folder.
  wchar_t folder[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  const std::wstring path = std::wstring(folder, length) + L"\\" + name;
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}
