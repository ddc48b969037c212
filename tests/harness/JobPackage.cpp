#include "JobPackage.h"

#include <windows.h>

#include <set>
#include <utility>

#include "tests/fakeadb/ShellWords.h"

namespace harness {

const char kObbId[] = "com.demo.puzzle";

namespace {

constexpr wchar_t kHiddenFile[] = L"sdcard\\Android\\data\\com.demo.puzzle\\.nomedia";

std::wstring NameOf(const std::wstring& path) { return path.substr(path.find_last_of(L"\\/") + 1); }

// A local path adb got, relative ones taken from the folder it ran in.
std::wstring LocalPath(const std::wstring& currentFolder, const std::wstring& path) {
  const bool absolute = path.size() > 1 && (path[1] == L':' || (path[0] == L'\\' && path[1] == L'\\'));
  return absolute || currentFolder.empty() ? path : currentFolder + L"\\" + path;
}

bool IsLocalFolder(const std::wstring& currentFolder, const std::wstring& path) {
  const DWORD a = GetFileAttributesW(LocalPath(currentFolder, path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Every file below folder (ending with '\\'), relative to it.
std::vector<std::wstring> FilesBelow(const std::wstring& folder) {
  std::vector<std::wstring> files;
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((folder + L"*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return files;
  do {
    const std::wstring name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      for (const auto& below : FilesBelow(folder + name + L"\\")) files.push_back(name + L"\\" + below);
    } else {
      files.push_back(name);
    }
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  return files;
}

}  // namespace

const std::vector<DataFile>& ObbFiles() {
  static const std::vector<DataFile> files = {
      {L"main.1.com.demo.puzzle.obb", Bytes(40000, 'm')},
      {L"patch.1.com.demo.puzzle.obb", Bytes(3000, 'p')},
  };
  return files;
}

const std::vector<DataFile>& TreeFiles() {
  static const std::vector<DataFile> files = {
      {L"sdcard\\top.txt", "top\r\n"},
      {kHiddenFile, ""},
      {L"sdcard\\Android\\data\\com.demo.puzzle\\files\\config.json", "{\"level\": 1}"},
      {L"sdcard\\游戏存档\\第一章\\存档1.sav", Bytes(2048, 's')},
      // Words a device shell would read as commands, if they reached it unquoted.
      {L"sdcard\\游戏存档\\a b;$(reboot)`id`'x'&.txt", "not a command"},
  };
  return files;
}

const std::vector<std::wstring>& EmptyTreeFolders() {
  static const std::vector<std::wstring> folders = {L"sdcard\\空文件夹", L"sdcard\\游戏存档\\第二章"};
  return folders;
}

bool LayOutJobPackage(PackageFolder& package, const std::string& obbId) {
  std::vector<DataFile> files = ObbFiles();
  files.insert(files.end(), TreeFiles().begin(), TreeFiles().end());
  files.push_back({kTutorial, Gbk(L"1. 打开游戏。\r\n")});
  bool ok = LayOut(package, IniText(L"拼图演示", "demo.apk", obbId), L"demo.apk", files);
  for (const auto& folder : EmptyTreeFolders()) ok = ok && CreateDirectoryW((package.path() + folder).c_str(), nullptr);
  return ok &&
         SetFileAttributesW((package.path() + kHiddenFile).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
}

std::vector<DeviceRun> DeviceRuns(const PackageFolder& package) {
  std::vector<DeviceRun> runs;
  size_t index = 0;
  for (const auto& run : package.AdbRuns()) {
    const size_t at = index++;
    const auto& a = run.argv;
    if (a.size() < 5 || a[1] != L"-s") continue;
    DeviceRun r{a[2], a[3], L"", L"", at};
    if (r.verb == L"push" && a.size() >= 6 && IsLocalFolder(run.currentFolder, a[4])) {
      // Whole folders into one device folder: each file below lands in its child of the folder's name.
      for (size_t i = 4; i + 1 < a.size(); ++i) {
        const std::wstring into = a.back() + (a.back().back() == L'/' ? L"" : L"/") + NameOf(a[i]) + L"/";
        for (const auto& below : FilesBelow(LocalPath(run.currentFolder, a[i]) + L"\\")) {
          r.local = a[i] + L"\\" + below;
          r.device = into + below;
          for (auto& c : r.device) c = c == L'\\' ? L'/' : c;
          runs.push_back(r);
        }
      }
    } else if (r.verb == L"push" && a.size() == 6) {
      r.local = a[4];
      r.device = a[5];
      runs.push_back(r);
    } else if (r.verb == L"push" && a.size() > 6) {
      // Several files into one folder: each lands there under its own name.
      for (size_t i = 4; i + 1 < a.size(); ++i) {
        r.local = a[i];
        r.device = a.back() + (a.back().back() == L'/' ? L"" : L"/") + NameOf(r.local);
        runs.push_back(r);
      }
    } else if (r.verb == L"install") {
      r.local = a.back();  // after the options ("-r")
      runs.push_back(r);
    } else if (r.verb == L"shell" && run.shellCommand.rfind(L"mkdir ", 0) == 0) {
      r.verb = L"mkdir";
      const auto words = fakeadb::ParseShellWords(run.shellCommand).words;
      for (size_t i = 1; i < words.size(); ++i) {
        r.device = words[i];
        runs.push_back(r);
      }
    }
  }
  return runs;
}

std::wstring TreeTarget(const std::wstring& relative) {
  std::wstring path = L"/" + relative;
  for (auto& c : path) {
    if (c == L'\\') c = L'/';
  }
  return path;
}

std::wstring ObbTarget(const std::wstring& relative, const std::string& obbId) {
  return L"/sdcard/Android/obb/" + std::wstring(obbId.begin(), obbId.end()) + L"/" + relative;
}

std::wstring DeviceTarget(const std::wstring& relative, const std::wstring& obbId) {
  if (relative.rfind(L"sdcard\\", 0) == 0) return TreeTarget(relative);
  return L"/sdcard/Android/obb/" + obbId + L"/" + relative;
}

std::vector<std::wstring> MissingOnDevice(const PackageFolder& package, const std::vector<DataFile>& files,
                                          const std::wstring& obbId, const std::wstring& serial) {
  std::vector<std::wstring> missing;
  for (const auto& f : files) {
    if (package.DeviceBytes(serial, DeviceTarget(f.relative, obbId)) != f.bytes) missing.push_back(f.relative);
  }
  return missing;
}

std::string JobPackageNotArrived(const PackageFolder& package, const std::wstring& serial, const std::string& obbId) {
  std::vector<DataFile> files = ObbFiles();
  files.insert(files.end(), TreeFiles().begin(), TreeFiles().end());
  std::vector<std::wstring> missing = MissingOnDevice(package, files, Utf8ToWide(obbId), serial);
  for (const auto& folder : EmptyTreeFolders()) {
    if (!package.DeviceFolderExists(serial, TreeTarget(folder))) missing.push_back(folder + L"\\");
  }
  std::string lines;
  for (const auto& name : missing) lines += WideToUtf8(name) + "\n";
  return lines;
}

int CountDeviceRuns(const PackageFolder& package, const std::wstring& verb) {
  int count = 0;
  for (const auto& r : DeviceRuns(package)) count += r.verb == verb;
  return count;
}

int CountPushedFiles(const PackageFolder& package) {
  std::set<std::pair<std::wstring, std::wstring>> files;
  for (const auto& r : DeviceRuns(package)) {
    if (r.verb == L"push") files.insert({r.serial, r.device});
  }
  return static_cast<int>(files.size());
}

int CountAdbRuns(const PackageFolder& package, const std::wstring& verb) {
  std::set<size_t> runs;
  for (const auto& r : DeviceRuns(package)) {
    if (r.verb == verb) runs.insert(r.run);
  }
  return static_cast<int>(runs.size());
}

int JobPackagePushes() { return static_cast<int>(ObbFiles().size() + TreeFiles().size()); }

}  // namespace harness
