#pragma once
// The test harness: a package folder of our own with Tarvel.exe and the
// simulated adb in it, a Tarvel run started from another current folder and
// always ended, the windows it shows, and what reached the simulated device.
//
//   harness::PackageFolder package(L"my_test");
//   package.WriteIni(harness::IniText(L"游戏", "game.apk", "com.demo"));
//   package.scenario.devices = {{L"emulator-5554"}};
//   ASSERT_TRUE(package.Install());
//   harness::TarvelRun run;
//   ASSERT_TRUE(run.Start(package));
//   HWND main = run.WaitWindow(harness::MainCaption());
#include <windows.h>

#include <string>
#include <vector>

#include "Driver.h"
#include "tests/fakeadb/FakeAdbScenario.h"
#include "tests/harness/Files.h"
#include "tests/harness/Texts.h"

namespace harness {

// Long enough for a slow Wine start, short enough that a missing window
// fails a test quickly.
constexpr DWORD kWindowWaitMs = 8000;
// A job with the simulated adb: long enough for Wine under load, short
// enough that two failing jobs fit in one test program's limit.
constexpr DWORD kJobWaitMs = 60000;
// A job with Google's adb.exe and a simulated device takes about ten seconds
// even when it goes well.
constexpr DWORD kRealAdbJobWaitMs = 90000;

std::wstring MainCaption();  // "数据包安装(by Lumeqa" + host + ")"; the other texts: Texts.h

// Names in the package description: bytes of code page 936, then Base64.
std::string Gbk(const std::wstring& text);
std::string Base64(const std::string& bytes);
// A Main_gamex.ini; an empty part leaves its key out.
std::string IniText(const std::wstring& gameName, const std::string& apkName, const std::string& obbId);

class PackageFolder {
 public:
  // A fresh folder under the build tree: work/<test program>/<name>/ with
  // package/, elsewhere/ and adb/ (the simulated adb's state) in it.
  explicit PackageFolder(const std::wstring& name);
  ~PackageFolder();
  PackageFolder(const PackageFolder&) = delete;
  PackageFolder& operator=(const PackageFolder&) = delete;

  // The package folder (with its trailing backslash), the current folder
  // Tarvel starts in, and the simulated adb's state folder.
  const std::wstring& path() const { return package_; }
  const std::wstring& elsewhere() const { return elsewhere_; }
  const std::wstring& stateFolder() const { return scenario.stateFolder; }
  std::wstring IniPath() const { return package_ + L"Main_gamex.ini"; }

  // Copies Tarvel.exe and the simulated adb (as adb.exe) in and writes the scenario.
  bool Install();
  // The simulated adb (as adb.exe) and the scenario only: for tests that run
  // the bridge in their own process (they point AdbPath at AdbExe()).
  bool InstallAdb();
  std::wstring AdbExe() const { return package_ + L"adb.exe"; }
  // The bytes of a file on a simulated device, or "<missing>"; whether a folder is there.
  std::string DeviceBytes(const std::wstring& serial, const std::wstring& devicePath) const;
  bool DeviceFolderExists(const std::wstring& serial, const std::wstring& devicePath) const;
  bool WriteFile(const std::wstring& relative, const std::string& bytes);
  bool WriteIni(const std::string& text) { return WriteFile(L"Main_gamex.ini", text); }
  bool ReadFile(const std::wstring& relative, std::string& bytes) const;
  bool Exists(const std::wstring& relative) const;
  // Nothing can be created or changed in the package folder afterwards, not
  // even by an administrator (under Wine: the Linux folder is made immutable).
  // False where that cannot be done here.
  bool MakeReadOnly();

  std::vector<fakeadb::Run> AdbRuns() const { return fakeadb::ReadLog(scenario.stateFolder); }
  // How many runs had these arguments after any "-s SERIAL".
  int CountAdbRuns(const std::vector<std::wstring>& args) const;

  fakeadb::Scenario scenario;  // written by Install

 private:
  void UseRoot(const std::string& linuxRoot);  // sets the root and the folders below it
  void Unprotect();

  std::string linuxRoot_;  // under Wine, for the immutable flag
  std::wstring root_, package_, elsewhere_;
  bool protected_ = false;
};

// One start of Tarvel.exe; ended when this object goes, whatever happened.
class TarvelRun {
 public:
  // commandTail as typed after the program's name, e.g. L" x" or L" \"\"".
  bool Start(const PackageFolder& package, const std::wstring& commandTail = L"");
  // Later starts run the program alone in this Linux locale (e.g.
  // "en_US.UTF-8": code page 1252), the test and adb's other runs staying in
  // theirs; "" is the test's own (zh_CN.UTF-8: 936). Under Wine only.
  void UseLocale(const std::string& locale) { locale_ = locale; }
  DWORD id() const { return program_.id(); }
  bool running() const { return program_.running(); }

  // A shown top-level window of this run with exactly that caption.
  HWND WaitWindow(const std::wstring& caption, DWORD timeoutMs = kWindowWaitMs) const;
  HWND FindWindowNow(const std::wstring& caption) const;
  bool WaitMessageBox(drive::MessageBoxInfo& box, DWORD timeoutMs = kWindowWaitMs) const;
  // Ends the run by closing that window and returns the exit code (-1: it did not end).
  long CloseAndWait(HWND window, DWORD timeoutMs = kWindowWaitMs);
  void End() { program_.Kill(); }

 private:
  bool StartInLocale(const PackageFolder& package, const std::wstring& commandTail);

  drive::Program program_;
  std::string locale_;
};

// Answers the box and waits for it to go.
bool Answer(const drive::MessageBoxInfo& box, int buttonId);

// The static control with exactly that text, or nullptr.
HWND FindLabel(HWND window, const std::wstring& text);
// The label in a window's bottom row whose text starts with prefix (lowest first).
HWND FindLowestLabel(HWND window, const std::wstring& prefix);

// Saves a screenshot as <build>/screenshots/<name>-<dpi>dpi.png.
bool SaveScreenshot(HWND window, const std::wstring& name);

// Runs a Linux program (full path) from inside Wine and waits up to 5 s for it.
void RunLinux(const std::wstring& program, const std::wstring& args);
// Wine's start.exe with these arguments ("/unix PROGRAM ..."), not waited
// for: its process handle for the caller to close, or nullptr.
HANDLE StartLinux(const std::wstring& startArguments);
// The Linux path of a Windows path under Wine; empty elsewhere.
std::string UnixPath(const std::wstring& path);

// The desktop folder of the Wine prefix's user.
std::wstring DesktopFolder();

}  // namespace harness
