#include "bridge/adb/AdbWords.h"

#include "support/qvString.h"

namespace {

bool StartsWith(std::wstring_view text, std::wstring_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool EndsWith(std::wstring_view text, std::wstring_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool IsAdbsErrorLine(std::wstring_view line) {
  return StartsWith(line, L"adb: error:") || StartsWith(line, L"adb.exe: error:");
}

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

bool InstallSucceeded(const std::wstring& output) {
  for (const auto& line : SplitLines(output)) {
    if (line == L"Success") {
      return true;
    }
  }
  return false;
}

std::wstring InstallFailureWords(const std::wstring& output) {
  const std::wstring pm = FailureLine(output, [](const std::wstring& line) {
    return line.find(L"Failure [") != std::wstring::npos || line.find(L"Failure:") != std::wstring::npos;
  });
  if (pm.find(L"Failure") != std::wstring::npos) return pm;
  return FailureLine(output, [](const std::wstring& line) { return IsAdbsOwnLine(line); });
}

bool PushSucceeded(const std::wstring& output) {
  const size_t p = output.find(L"bytes in");
  bool summary = p != std::wstring::npos && p != 0;
  for (const auto& line : SplitLines(output)) {
    if (IsAdbsErrorLine(line)) {
      return false;
    }
    // An empty file's summary has no byte count: the whole line is
    // "LOCAL: 1 file pushed." (older adb) or "... pushed, 0 skipped.";
    // a summary cut short by a dying adb is no summary.
    summary = summary || EndsWith(line, L": 1 file pushed.") || EndsWith(line, L": 1 file pushed, 0 skipped.");
  }
  return summary;
}

std::wstring PushFailureWords(const std::wstring& output) {
  const std::wstring error = FailureLine(output, [](const std::wstring& line) { return IsAdbsErrorLine(line); });
  if (error.find(L"error:") != std::wstring::npos) return error;
  return FailureLine(output, [](const std::wstring& line) { return IsAdbsOwnLine(line); });
}
