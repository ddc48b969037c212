#include "app/ArchiveStart.h"

#include <windows.h>

#include <vector>

#include "support/qvFiles.h"
#include "support/qvPaths.h"

namespace {

std::wstring ShortPathName(const std::wstring& path) {
  wchar_t buffer[MAX_PATH] = {};
  const DWORD length = GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
  return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(buffer);
}

std::wstring Environment(const wchar_t* name) {
  wchar_t buffer[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(name, buffer, MAX_PATH);
  return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(buffer);
}

// A path as given, long and short: either may be what another one was written in.
void AddForms(std::vector<std::wstring>& forms, const std::wstring& path) {
  if (path.empty()) return;
  forms.push_back(path);
  for (const std::wstring& form : {LongPathName(path), ShortPathName(path)})
    if (!form.empty()) forms.push_back(form);
}

}  // namespace

bool StartedInsideArchive() {
  const std::wstring package = PackageFolder();
  if (package.empty() || FileExists(package + L"Main_gamex.ini")) return false;
  // The system's temporary folder (TMP, else TEMP, ...) and TEMP itself,
  // which some archive programs take.
  std::vector<std::wstring> temps;
  wchar_t temp[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  if (length > 0 && length <= MAX_PATH) AddForms(temps, temp);
  AddForms(temps, Environment(L"TEMP"));
  std::vector<std::wstring> packages;
  AddForms(packages, package);
  return LiesInTemporaryFolder(packages, temps);
}
