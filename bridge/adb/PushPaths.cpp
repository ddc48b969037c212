#include "bridge/adb/PushPaths.h"

bool IsPrintableAscii(std::wstring_view text) {
  for (const wchar_t c : text) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

PushRunPaths PushRunPathsFor(const std::wstring& adbFolder, const std::vector<std::wstring>& localPaths) {
  if (localPaths.empty()) return {};
  const size_t slash = localPaths[0].find_last_of(L'\\');
  if (slash == std::wstring::npos) return {};
  const std::wstring folder = localPaths[0].substr(0, slash + 1);
  for (const auto& path : localPaths) {
    // "." and ".." are no file names; a '/' would make a folder of the name.
    const std::wstring_view name = std::wstring_view(path).substr(folder.size());
    if (path.compare(0, folder.size(), folder) != 0 || name.empty() || name == L"." || name == L".." ||
        !IsPrintableAscii(name) || name.find_first_of(L"\\/") != std::wstring_view::npos) {
      return {};
    }
  }
  if (IsPrintableAscii(folder)) return {adbFolder, localPaths};
  PushRunPaths run;
  std::wstring prefix = L".\\";
  const bool below = !adbFolder.empty() && adbFolder.back() == L'\\' && folder.size() >= adbFolder.size() &&
                     folder.compare(0, adbFolder.size(), adbFolder) == 0 &&
                     IsPrintableAscii(std::wstring_view(folder).substr(adbFolder.size()));
  if (below) {
    run.workingFolder = adbFolder;
    prefix += folder.substr(adbFolder.size());
  } else {
    run.workingFolder = folder;
  }
  // ".\" first: a name that starts with '-' is then no option to adb.
  for (const auto& path : localPaths) run.arguments.push_back(prefix + path.substr(folder.size()));
  return run;
}
