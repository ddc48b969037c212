#include "bridge/adb/AdbWords.h"

#include "support/qvString.h"

namespace {

bool StartsWith(std::wstring_view text, std::wstring_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool IsAdbsOwnLine(std::wstring_view line) {
  return StartsWith(line, L"adb: ") || StartsWith(line, L"adb.exe: ") || StartsWith(line, L"error: ");
}

// Lines adb prints on the way, which say nothing about a failure; they come
// trimmed, so pm's "\tpkg: PATH" is looked for without its tab.
bool IsProgress(std::wstring_view line) {
  return StartsWith(line, L"Performing ") || StartsWith(line, L"[") || StartsWith(line, L"* daemon") ||
         StartsWith(line, L"pkg: ") || line.find(L"file pushed") != std::wstring_view::npos ||
         line.find(L"files pushed") != std::wstring_view::npos;
}

std::wstring Trimmed(std::wstring_view line) {
  while (!line.empty() && (line.back() == L' ' || line.back() == L'\t')) line.remove_suffix(1);
  while (!line.empty() && (line.front() == L' ' || line.front() == L'\t')) line.remove_prefix(1);
  return std::wstring(line);
}

// The first line that matches, else the last one that is no progress, else
// the last one (an adb that died mid-line leaves its progress cut short).
template <class Matches>
std::wstring FailureLine(const std::wstring& output, Matches matches) {
  std::wstring found, last, lastOfAll;
  ForEachLine(output, [&](std::wstring_view line) {
    const std::wstring trimmed = Trimmed(line);
    if (trimmed.empty()) return;
    if (found.empty() && matches(trimmed)) found = trimmed;
    if (!IsProgress(trimmed)) last = trimmed;
    lastOfAll = trimmed;
  });
  return !found.empty() ? found : !last.empty() ? last : lastOfAll;
}

}  // namespace

std::vector<DeviceState> ParseDeviceStates(const std::wstring& output) {
  std::vector<DeviceState> devices;
  ForEachLine(output, [&devices](std::wstring_view line) {
    const size_t tab = line.find(L'\t');
    if (tab == std::wstring_view::npos || tab == 0) return;
    std::wstring state = Trimmed(line.substr(tab + 1));
    if (!state.empty()) devices.push_back({std::wstring(line.substr(0, tab)), std::move(state)});
  });
  return devices;
}

std::wstring InstallFailureWords(const std::wstring& output) {
  const std::wstring pm = FailureLine(output, [](const std::wstring& line) {
    return line.find(L"Failure [") != std::wstring::npos || line.find(L"Failure:") != std::wstring::npos;
  });
  if (pm.find(L"Failure") != std::wstring::npos) return pm;
  return FailureLine(output, [](const std::wstring& line) { return IsAdbsOwnLine(line); });
}

std::wstring PushFailureWords(const std::wstring& output) {
  const std::wstring error = FailureLine(output, [](const std::wstring& line) {
    return StartsWith(line, L"adb: error:") || StartsWith(line, L"adb.exe: error:");
  });
  if (error.find(L"error:") != std::wstring::npos) return error;
  return FailureLine(output, [](const std::wstring& line) { return IsAdbsOwnLine(line); });
}
