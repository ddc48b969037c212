#include "bridge/adb/AdbCommands.h"

#include "bridge/adb/AdbQuoting.h"
#include "support/qvPaths.h"

std::wstring DevicesCommand() { return JoinCommandLine({L"adb", L"devices"}); }

std::wstring ConnectCommand() { return JoinCommandLine({L"adb", L"connect", L"127.0.0.1"}); }

std::wstring MkdirCommand(const std::wstring& serial, const std::wstring& deviceFolder) {
  // adb joins the words after "shell" and hands them to sh unescaped: one
  // argument, with the path quoted for sh inside it.
  return JoinCommandLine({L"adb", L"-s", serial, L"shell", L"mkdir " + ShellQuote(deviceFolder)});
}

namespace {

// The device command of a mkdir run: "mkdir" and each folder as one sh word.
std::wstring MkdirWords(const std::vector<std::wstring>& deviceFolders) {
  std::wstring words = L"mkdir";
  for (const auto& folder : deviceFolders) words += L" " + ShellQuote(folder);
  return words;
}

}  // namespace

std::wstring MkdirCommand(const std::wstring& serial, const std::vector<std::wstring>& deviceFolders) {
  return JoinCommandLine({L"adb", L"-s", serial, L"shell", MkdirWords(deviceFolders)});
}

std::wstring PushCommand(const std::wstring& serial, const std::wstring& localPath, const std::wstring& target) {
  return JoinCommandLine({L"adb", L"-s", serial, L"push", localPath, target});
}

std::wstring PushCommand(const std::wstring& serial, const std::vector<std::wstring>& localPaths,
                         const std::wstring& deviceFolder) {
  std::vector<std::wstring> arguments = {L"adb", L"-s", serial, L"push"};
  arguments.insert(arguments.end(), localPaths.begin(), localPaths.end());
  arguments.push_back(deviceFolder);
  return JoinCommandLine(arguments);
}

std::vector<std::vector<std::wstring>> MkdirRuns(const std::wstring& serial, const std::vector<std::wstring>& folders) {
  std::vector<std::vector<std::wstring>> runs;
  const size_t fixed = MkdirCommand(serial, std::vector<std::wstring>()).size();
  size_t length = fixed;
  for (const auto& folder : folders) {
    // Each word ends with a quote, so its escaped form inside the one quoted
    // argument does not depend on its neighbours: the lengths add up.
    const std::wstring word = L" " + ShellQuote(folder);
    const size_t added = QuoteArgument(L"x" + word).size() - 3;
    if (runs.empty() || (length + added > kCommandLineLimit && !runs.back().empty())) {
      runs.emplace_back();
      length = fixed;
    }
    runs.back().push_back(folder);
    length += added;
  }
  return runs;
}

size_t PushRunLength(const std::wstring& serial, const std::vector<std::wstring>& localPaths, size_t first,
                     const std::wstring& deviceFolder, size_t maxFiles) {
  size_t length = PushCommand(serial, std::vector<std::wstring>(), deviceFolder).size();
  size_t count = 0;
  for (size_t i = first; i < localPaths.size() && count < maxFiles; ++i) {
    length += QuoteArgument(localPaths[i]).size() + 1;
    if (length > kCommandLineLimit && count > 0) break;
    ++count;
  }
  return count;
}

std::wstring InstallCommand(const std::wstring& serial, const std::wstring& apkPath) {
  // -r: an update replaces the installed game and keeps its data (Android 6
  // and older refuse an installed package without it).
  return JoinCommandLine({L"adb", L"-s", serial, L"install", L"-r", apkPath});
}

std::wstring DfCommand(const std::wstring& serial, const std::wstring& deviceFolder) {
  return DfCommand(serial, std::vector<std::wstring>{deviceFolder});
}

std::wstring DfCommand(const std::wstring& serial, const std::vector<std::wstring>& deviceFolders) {
  // No option: toolbox's df (Android 6 and older) takes none.
  std::wstring command = L"df";
  for (const auto& folder : deviceFolders) command += L" " + ShellQuote(folder);
  return JoinCommandLine({L"adb", L"-s", serial, L"shell", command});
}

bool IsSdcardPath(const std::wstring& devicePath) {
  if (devicePath.compare(0, 7, L"/sdcard") != 0 || (devicePath.size() > 7 && devicePath[7] != L'/')) {
    return false;
  }
  size_t start = 0;
  while (start <= devicePath.size()) {
    size_t slash = devicePath.find(L'/', start);
    if (slash == std::wstring::npos) slash = devicePath.size();
    if (devicePath.compare(start, slash - start, L"..") == 0) {
      return false;
    }
    start = slash + 1;
  }
  return true;
}

std::wstring PushTarget(const std::wstring& localPath, const std::wstring& devicePath) {
  std::wstring full = devicePath;
  if (full.empty() || full.back() == L'/') {
    full += ExtractFileName(localPath);
  }
  std::wstring target = L"/";
  for (wchar_t c : full) {
    if (c != L'/' || target.back() != L'/') {
      target.push_back(c);
    }
  }
  return IsSdcardPath(target) && target.back() != L'/' ? target : std::wstring();
}

std::vector<std::wstring> MkdirLevels(const std::wstring& relativePath) {
  std::vector<std::wstring> levels;
  std::wstring accumulated = L"/sdcard";
  std::wstring piece;
  const std::wstring path = relativePath + L"/";
  for (wchar_t c : path) {
    if (c != L'/' && c != L'\\') {
      piece.push_back(c);
      continue;
    }
    if (piece == L"..") {
      return {};
    }
    if (!piece.empty()) {
      accumulated += L"/" + piece;
      levels.push_back(accumulated);
    }
    piece.clear();
  }
  return levels;
}
