/*
 * Lays out the game package that the install job tests run on, then reads back what those jobs did
 * to the simulated device. LayOut writes the fixed tables ObbFiles, TreeFiles and EmptyTreeFolders
 * into a package folder before a run; afterwards DeviceRuns turns the adb log into installs,
 * pushes and mkdirs, while DeviceBytes and DeviceFolderExists look at the device's files in the
 * state folder. TreeTarget and ObbTarget give the device paths to compare with. The tables are
 * built once, so what is written and what is expected come from the same data.
 */
#include "JobPackage.h"

#include <gtest/gtest.h>

namespace jobs_e2e {

const wchar_t kSerial[] = L"emulator-5554";
const char kObbId[] = "com.demo.puzzle";
const wchar_t kTutorial[] = L"使用教程游戏前必看.txt";
const wchar_t kTutorialViewer[] = L"使用教程游戏前必看.txt - 记事本";

namespace {

constexpr wchar_t kHiddenFile[] = L"sdcard\\Android\\data\\com.demo.puzzle\\.nomedia";

std::string Bytes(size_t size, char seed) {
  std::string bytes(size, '\0');
  // Neighbouring bytes differ by 7 modulo 256, so the pattern repeats only after 256 bytes: seed
  // 'm' (109) gives 109, 116, 123. Different seeds keep the two OBB files apart.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i * 7);
  return bytes;
}

}  // namespace

const std::vector<PackageFile>& ObbFiles() {
  static const std::vector<PackageFile> files = {
      {L"main.1.com.demo.puzzle.obb", Bytes(40000, 'm')},
      {L"patch.1.com.demo.puzzle.obb", Bytes(3000, 'p')},
  };
  return files;
}

const std::vector<PackageFile>& TreeFiles() {
  static const std::vector<PackageFile> files = {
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

std::wstring TestName() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(test->test_suite_name()) + "_" + test->name();
  return std::wstring(name.begin(), name.end());
}

bool LayOut(e2e::PackageFolder& package, const std::string& obbId) {
  bool ok = package.WriteIni(e2e::IniText(L"拼图演示", "demo.apk", obbId)) &&
            package.WriteFile(L"demo.apk", "PK\x03\x04 demo apk") &&
            package.WriteFile(kTutorial, e2e::Gbk(L"1. 打开游戏。\r\n"));
  for (const auto& f : ObbFiles()) ok = ok && package.WriteFile(f.relative, f.bytes);
  for (const auto& f : TreeFiles()) ok = ok && package.WriteFile(f.relative, f.bytes);
  // CreateDirectoryW makes one level only, so 第二章 needs its parent 游戏存档, which the tree files
  // written just before have brought.
  for (const auto& folder : EmptyTreeFolders()) ok = ok && CreateDirectoryW((package.path() + folder).c_str(), nullptr);
  ok = ok && SetFileAttributesW((package.path() + kHiddenFile).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  return ok && package.Install();
}

std::vector<DeviceRun> DeviceRuns(const e2e::PackageFolder& package) {
  std::vector<DeviceRun> runs;
  for (const auto& run : package.AdbRuns()) {
    const auto& a = run.argv;
    // A run that counts reads adb, -s, serial, verb, argument; runs without a serial, such as
    // devices or connect, are dropped here.
    if (a.size() < 5 || a[1] != L"-s") continue;
    DeviceRun r{a[2], a[3], L"", L""};
    if (r.verb == L"push" && a.size() == 6) {
      r.local = a[4];
      r.device = a[5];
    } else if (r.verb == L"install") {
      r.local = a[4];
    } else if (r.verb == L"shell" && run.shellCommand.rfind(L"mkdir ", 0) == 0) {
      r.verb = L"mkdir";
      // Quotes are removed so that mkdir '/sdcard/a b' yields /sdcard/a b, comparable with
      // TreeTarget.
      for (wchar_t c : run.shellCommand.substr(6)) {
        if (c != L'\'' && c != L'"') r.device += c;
      }
    } else {
      continue;
    }
    runs.push_back(r);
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

std::string DeviceBytes(const e2e::PackageFolder& package, const std::wstring& serial, const std::wstring& devicePath) {
  const std::wstring file = fakeadb::DeviceFile(package.stateFolder(), serial, devicePath);
  const DWORD attributes = GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return "<missing>";
  return fakeadb::detail::ReadAll(file);
}

bool DeviceFolderExists(const e2e::PackageFolder& package, const std::wstring& serial, const std::wstring& devicePath) {
  const DWORD attributes = GetFileAttributesW(fakeadb::DeviceFile(package.stateFolder(), serial, devicePath).c_str());
  // INVALID_FILE_ATTRIBUTES has the directory bit set too, so it must be ruled out first.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Answer(const drive::MessageBoxInfo& box, int buttonId) {
  if (!drive::AnswerMessageBox(box, buttonId)) return false;
  // Up to 200 waits of 20 ms, about four seconds, for the box's window to be destroyed.
  for (int i = 0; i < 200 && IsWindow(box.hwnd); ++i) Sleep(20);
  return !IsWindow(box.hwnd);
}

}  // namespace jobs_e2e
