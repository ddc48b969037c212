#include "FaultPackage.h"

#include <gtest/gtest.h>

namespace faults {

const wchar_t kSerial[] = L"emulator-5554";

namespace {

constexpr wchar_t kInstallButton[] = L"智能安装到手机/模拟器";
constexpr wchar_t kConfirm[] = L"本操作可能会耗费比较长的时间,请耐心等待.";
constexpr wchar_t kSuccess[] = L"安装成功。";

bool Answer(const drive::MessageBoxInfo& box, int buttonId) {
  if (!drive::AnswerMessageBox(box, buttonId)) return false;
  for (int i = 0; i < 250 && IsWindow(box.hwnd); ++i) Sleep(20);
  return !IsWindow(box.hwnd);
}

}  // namespace

std::string Bytes(size_t size, char seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i * 7 + i / 251);
  return bytes;
}

std::vector<DataFile> SmallData() {
  return {{L"main.1.com.fault.game.obb", Bytes(30000, 'm')},
          {L"patch.1.com.fault.game.obb", Bytes(2000, 'p')},
          {L"sdcard\\top.txt", "top"},
          {L"sdcard\\存档\\一.sav", Bytes(1000, 's')},
          {L"sdcard\\存档\\二.sav", Bytes(1001, 't')}};
}

std::wstring TestName() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("faults_") + test->test_suite_name() + "_" + test->name();
  for (auto& c : name) {
    if (c == '/') c = '_';   // parameterised tests
  }
  return fakeadb::detail::FromUtf8(name);
}

bool LayOut(e2e::PackageFolder& package, const std::string& obbId, const std::vector<DataFile>& files,
            const std::string& iniText) {
  bool ok = package.WriteIni(iniText.empty() ? e2e::IniText(L"故障测试", "game.apk", obbId) : iniText) &&
            package.WriteFile(L"game.apk", "PK\x03\x04 apk");
  for (const auto& f : files) ok = ok && package.WriteFile(f.relative, f.bytes);
  return ok && package.Install();
}

std::wstring DeviceTarget(const std::wstring& relative, const std::wstring& obbId) {
  if (relative.rfind(L"sdcard\\", 0) != 0) return L"/sdcard/Android/obb/" + obbId + L"/" + relative;
  std::wstring path = L"/" + relative;
  for (auto& c : path) {
    if (c == L'\\') c = L'/';
  }
  return path;
}

std::string DeviceBytes(const e2e::PackageFolder& package, const std::wstring& devicePath, const std::wstring& serial) {
  const std::wstring file = fakeadb::DeviceFile(package.stateFolder(), serial, devicePath);
  const DWORD attributes = GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return "<missing>";
  return fakeadb::detail::ReadAll(file);
}

std::vector<std::wstring> MissingOnDevice(const e2e::PackageFolder& package, const std::vector<DataFile>& files,
                                          const std::wstring& obbId) {
  std::vector<std::wstring> missing;
  for (const auto& f : files) {
    if (DeviceBytes(package, DeviceTarget(f.relative, obbId)) != f.bytes) missing.push_back(f.relative);
  }
  return missing;
}

std::string UnixPath(const std::wstring& path) {
  using UnixName = char*(CDECL*)(LPCWSTR);
  const auto convert =
      reinterpret_cast<UnixName>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
  if (!convert) return {};
  char* name = convert(path.c_str());
  if (!name) return {};
  std::string result = name;
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

int CountPushes(const e2e::PackageFolder& package) {
  int pushes = 0;
  for (const auto& run : package.AdbRuns()) {
    if (run.argv.size() >= 4 && run.argv[1] == L"-s" && run.argv[3] == L"push") ++pushes;
  }
  return pushes;
}

bool InteractiveJob::Start(const e2e::PackageFolder& package) {
  if (!run_.Start(package)) return false;
  window_ = run_.WaitWindow(e2e::MainCaption());
  return window_ != nullptr && PressInstall();
}

bool InteractiveJob::PressInstall() {
  if (!drive::ClickButton(window_, kInstallButton)) return false;
  drive::MessageBoxInfo box;
  return run_.WaitMessageBox(box) && box.text == kConfirm && Answer(box, IDOK);
}

Verdict InteractiveJob::WaitVerdict(DWORD timeoutMs) {
  Verdict verdict;
  drive::MessageBoxInfo box;
  if (!run_.WaitMessageBox(box, timeoutMs)) return verdict;
  verdict.ended = true;
  verdict.boxText = box.text;
  verdict.success = box.text == kSuccess;
  Answer(box, IDOK);
  return verdict;
}

Verdict RunUnattended(const e2e::PackageFolder& package, DWORD timeoutMs) {
  Verdict verdict;
  e2e::TarvelRun run;
  if (!run.Start(package, L" x")) return verdict;
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  bool sawBox = false;
  while (GetTickCount64() < end) {
    DWORD code = 0;
    drive::MessageBoxInfo box;
    if (drive::WaitMessageBox(run.id(), 0, box)) {
      sawBox = true;
      verdict.boxText = box.text;
      // Cancel declines a retry; OK closes a failure box.
      Answer(box, box.buttons.size() > 1 ? IDCANCEL : IDOK);
    } else if (drive::WaitProcessExit(run.id(), 50, code)) {
      verdict.ended = true;
      verdict.exitCode = static_cast<long>(code);
      verdict.success = !sawBox && code == 0;
      return verdict;
    }
  }
  return verdict;
}

bool CrashWindowShown() {
  drive::WindowQuery query;
  for (const wchar_t* caption : {L"程序错误", L"Program Error", L"Wine 程序错误"}) {
    query.caption = caption;
    if (!drive::FindTopWindows(query).empty()) return true;
  }
  return false;
}

}  // namespace faults
