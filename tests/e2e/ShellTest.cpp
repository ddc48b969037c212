// Tarvel.exe as a user meets it: started from a package folder (from another
// current folder), with the simulated adb beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "TestData.h"
#include "tests/fakeadb/LocalListener.h"

using harness::kSerial;
using harness::TestName;

namespace {

const std::vector<std::wstring> kConnect = {L"connect", L"127.0.0.1"};

// Lines of a file without their CR LF.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Where a control sits in its window's 96-dpi layout; labels that grow with
// their text keep the edge they are anchored to.
struct Place {
  const wchar_t* className;
  std::wstring text;
  int left, top, width, height;
  enum Edges { Box, LeftTop, RightTop } edges = Box;
};

void ExpectLayout(HWND window, const std::vector<Place>& places) {
  const int dpi = drive::ScreenDpi();
  const auto scaled = [dpi](int v) { return MulDiv(v, dpi, 96); };
  // Rounding of positions and sizes apart may differ by a pixel.
  const auto onePixel = [](LONG actual, int expected) { return std::abs(actual - expected) <= 1; };
  for (const auto& p : places) {
    const HWND control = drive::FindControl(window, p.className, p.text);
    ASSERT_NE(control, nullptr) << "no control \"" << WideToUtf8(p.text) << "\"";
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&r), 2);
    const std::string where = WideToUtf8(p.text) + " at " + std::to_string(r.left) + "," + std::to_string(r.top) +
                              " size " + std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) +
                              " at " + std::to_string(dpi) + " dpi";
    EXPECT_TRUE(onePixel(r.top, scaled(p.top))) << where;
    if (p.edges != Place::RightTop) EXPECT_TRUE(onePixel(r.left, scaled(p.left))) << where;
    if (p.edges != Place::LeftTop) EXPECT_TRUE(onePixel(r.right, scaled(p.left + p.width))) << where;
    if (p.edges == Place::Box) {
      EXPECT_TRUE(onePixel(r.right - r.left, scaled(p.width))) << where;
      EXPECT_TRUE(onePixel(r.bottom - r.top, scaled(p.height))) << where;
    }
  }
}

// Fixture: a package of its own per test; the run is declared after it, so
// Tarvel has ended before the folder is cleaned.
class Shell : public ::testing::Test {
 protected:
  Shell() : package(TestName()) {}

  void StartWithDevices(const std::vector<fakeadb::Device>& devices, const std::wstring& commandTail = L"") {
    package.scenario.devices = devices;
    ASSERT_TRUE(package.Install());
    ASSERT_TRUE(run.Start(package, commandTail));
  }

  HWND WaitMain() {
    const HWND main = run.WaitWindow(harness::MainCaption());
    EXPECT_NE(main, nullptr) << "the main window did not open";
    return main;
  }

  std::wstring ConnectionState(HWND main) { return drive::ReadText(harness::FindLowestLabel(main, harness::kStatus)); }

  // Waits for the first of the windows the start can show.
  std::wstring FirstWindow() {
    const std::wstring captions[] = {harness::MainCaption(), harness::kObbDialogCaption, harness::kPickerCaption,
                                     harness::kProgressCaption};
    const ULONGLONG end = GetTickCount64() + harness::kWindowWaitMs;
    while (GetTickCount64() < end) {
      for (const auto& caption : captions) {
        if (run.FindWindowNow(caption)) return caption;
      }
      Sleep(25);
    }
    return L"(none)";
  }

  harness::PackageFolder package;
  harness::TarvelRun run;
};

TEST_F(Shell, WithoutIniTheIdDialogComesFirstAndStoresOnlyTheId) {
  StartWithDevices({{kSerial}});
  const HWND dialog = run.WaitWindow(harness::kObbDialogCaption);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(run.FindWindowNow(harness::MainCaption()), nullptr) << "the main window is shown before the dialog ends";
  EXPECT_NE(harness::FindLabel(dialog, harness::kObbQuestion), nullptr);
  EXPECT_NE(harness::FindLabel(dialog, L"/sdcard/Android/obb/"), nullptr);
  ExpectLayout(dialog, {{L"Static", harness::kObbQuestion, 16, 8, 164, 13, Place::LeftTop},
                        {L"Static", L"/sdcard/Android/obb/", 16, 40, 103, 13, Place::RightTop},
                        {L"Edit", L"", 125, 37, 228, 21},
                        {L"Button", harness::kOkButton, 279, 88, 75, 25}});
  EXPECT_TRUE(harness::SaveScreenshot(dialog, L"obb-id-dialog"));

  const HWND edit = drive::FindControl(dialog, L"Edit", L"");
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(drive::TypeText(edit, L"com.demo.puzzle"));
  ASSERT_TRUE(drive::ClickButton(dialog, harness::kOkButton));

  const HWND main = WaitMain();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(run.FindWindowNow(harness::kObbDialogCaption), nullptr);
  std::string ini;
  ASSERT_TRUE(package.ReadFile(L"Main_gamex.ini", ini));
  EXPECT_EQ(Lines(ini), (std::vector<std::string>{"[Main]", "obbId=com.demo.puzzle"})) << ini;
  EXPECT_NE(harness::FindLabel(main, L"未知"), nullptr) << "the game name without a package description";
  EXPECT_EQ(run.CloseAndWait(main), 0) << "closing the main window ends the program with exit code 0";
}

TEST_F(Shell, TheIdDialogClosedWithItsCloseBoxStoresNothing) {
  StartWithDevices({{kSerial}});
  const HWND dialog = run.WaitWindow(harness::kObbDialogCaption);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(drive::CloseWindow(dialog));
  const HWND main = WaitMain();
  ASSERT_NE(main, nullptr);
  EXPECT_FALSE(package.Exists(L"Main_gamex.ini"));
  EXPECT_EQ(ConnectionState(main), harness::kStatusConnectedTo + std::wstring(kSerial));
}

TEST_F(Shell, Base64NameIsShownAndAStoredIdOpensNoDialog) {
  const std::wstring name = L"三国志：战略版";
  ASSERT_TRUE(package.WriteIni(harness::IniText(name, "sgz.apk", "com.demo.sgz")));
  StartWithDevices({{kSerial}});
  const HWND main = WaitMain();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(run.FindWindowNow(harness::kObbDialogCaption), nullptr);
  EXPECT_NE(harness::FindLabel(main, name), nullptr) << "the name decoded through code page 936";
  EXPECT_EQ(harness::FindLabel(main, L"未知"), nullptr);
  ExpectLayout(main, {{L"Static", name, 8, 32, 441, 25},
                      {L"Button", harness::kInstallButton, 56, 96, 161, 65},
                      {L"Button", harness::kExtractButton, 240, 96, 161, 65},
                      {L"Static", harness::kStatusReady, 56, 175, 80, 13, Place::LeftTop},
                      {L"Static", harness::kStatusConnectedTo + std::wstring(kSerial), 8, 253, 24, 13, Place::LeftTop},
                      {L"Static", L"Lumeqa出品", 384, 253, 60, 13, Place::RightTop},
                      {L"msctls_progress32", L"", 56, 196, 345, 14}});
  EXPECT_EQ(drive::ReadProgress(drive::FindProgressBar(main)).position, 0) << "empty before the first job";

  // The 96-dpi client area, scaled to the screen's resolution.
  const int dpi = drive::ScreenDpi();
  RECT client{};
  GetClientRect(main, &client);
  EXPECT_EQ(client.right, MulDiv(457, dpi, 96));
  EXPECT_EQ(client.bottom, MulDiv(274, dpi, 96));
  EXPECT_TRUE(harness::SaveScreenshot(main, L"main-window"));
}

struct DeviceCase {
  const char* what;
  std::vector<fakeadb::Device> devices;
  fakeadb::ConnectResult connect;
  std::wstring state;
  int connectRuns;  // "adb connect 127.0.0.1"; each is followed by a new "adb devices"
};

class Connection : public Shell, public ::testing::WithParamInterface<DeviceCase> {};

// Runs of "adb connect" to any target.
int ConnectRuns(const harness::PackageFolder& package) {
  const auto runs = package.AdbRuns();
  return static_cast<int>(std::count_if(
      runs.begin(), runs.end(), [](const fakeadb::Run& r) { return r.argv.size() >= 2 && r.argv[1] == L"connect"; }));
}

TEST_P(Connection, StateLabelShowsTheOutcome) {
  const DeviceCase& c = GetParam();
  ASSERT_TRUE(package.WriteIni(harness::IniText(L"", "", "com.demo")));
  package.scenario.connect = c.connect;
  // With a device listed, an emulator listening elsewhere is not looked
  // for; without one, nothing listens (the texts are those of old).
  std::vector<int> emulatorPort;
  if (c.connectRuns == 0) emulatorPort = fakeadb::EmulatorTablePorts();
  const fakeadb::LocalListener emulator(emulatorPort);
  if (emulator.port() != 0) package.scenario.emulatorPorts = {emulator.port()};
  StartWithDevices(c.devices);
  const HWND main = WaitMain();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(run.FindWindowNow(harness::kPickerCaption), nullptr);
  EXPECT_EQ(ConnectionState(main), c.state);
  EXPECT_EQ(package.CountAdbRuns(kConnect), c.connectRuns);
  EXPECT_EQ(package.CountAdbRuns({L"devices"}), 1 + c.connectRuns);
  if (c.connectRuns == 0) {
    EXPECT_EQ(ConnectRuns(package), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shell, Connection,
    ::testing::Values(DeviceCase{"one",
                                 {{kSerial}},
                                 fakeadb::ConnectResult::Nothing,
                                 harness::kStatusConnectedTo + std::wstring(kSerial),
                                 0},
                      DeviceCase{"none", {}, fakeadb::ConnectResult::Nothing, harness::kStatusNoDevice, 1},
                      // A phone: an emulator that adb's server lists by itself is not connected again.
                      DeviceCase{"unauthorized",
                                 {{L"R58M123", L"unauthorized"}},
                                 fakeadb::ConnectResult::Nothing,
                                 harness::kStatusNoDevice,
                                 1},
                      DeviceCase{"emulator",
                                 {},
                                 fakeadb::ConnectResult::Appears,
                                 harness::kStatusConnectedTo + std::wstring(L"127.0.0.1:5555"),
                                 1}),
    [](const ::testing::TestParamInfo<DeviceCase>& info) { return std::string(info.param.what); });

TEST_F(Shell, AnEmulatorOnItsOwnPortIsConnectedWithNothingTyped) {
  const fakeadb::LocalListener nox(fakeadb::EmulatorTablePorts());
  ASSERT_NE(nox.port(), 0) << "every port of the emulator table is in use here";
  ASSERT_TRUE(package.WriteIni(harness::IniText(L"", "", "com.demo")));
  package.scenario.emulatorPorts = {nox.port()};
  StartWithDevices({});
  const HWND main = WaitMain();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(run.FindWindowNow(harness::kPickerCaption), nullptr);
  const std::wstring serial = L"127.0.0.1:" + std::to_wstring(nox.port());
  EXPECT_EQ(ConnectionState(main), harness::kStatusConnectedTo + serial);
  EXPECT_EQ(package.CountAdbRuns({L"connect", serial}), 1);
  EXPECT_EQ(package.CountAdbRuns(kConnect), 1);
  EXPECT_EQ(package.CountAdbRuns({L"devices"}), 2);
}

TEST_F(Shell, TwoEmulatorsAreBothOfferedInAdbsOrder) {
  const fakeadb::LocalListener first(fakeadb::EmulatorTablePorts());
  const fakeadb::LocalListener second(fakeadb::EmulatorTablePorts());
  ASSERT_NE(second.port(), 0) << "not two free ports of the emulator table here";
  ASSERT_TRUE(package.WriteIni(harness::IniText(L"", "", "com.demo")));
  package.scenario.emulatorPorts = {first.port(), second.port()};
  StartWithDevices({});
  const HWND picker = run.WaitWindow(harness::kPickerCaption);
  ASSERT_NE(picker, nullptr);
  // adb lists network devices in the order of their serials.
  std::vector<std::wstring> serials = {L"127.0.0.1:" + std::to_wstring(first.port()),
                                       L"127.0.0.1:" + std::to_wstring(second.port())};
  std::sort(serials.begin(), serials.end());
  const HWND list = drive::FindControl(picker, L"SysListView32", L"");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(drive::ReadListRows(list),
            (std::vector<std::vector<std::wstring>>{{serials[0]}, {serials[1]}, {harness::AllDevicesRowText(2)}}));
  ASSERT_TRUE(drive::PickListRow(list, 1));
  const HWND main = WaitMain();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(ConnectionState(main), harness::kStatusConnectedTo + serials[1]);
}

TEST_F(Shell, APortThatNeverAnswersDelaysTheWindowOnlyByAdbsOwnWait) {
  const fakeadb::LocalListener silent(fakeadb::EmulatorTablePorts());
  const fakeadb::LocalListener emulator(fakeadb::EmulatorTablePorts());
  ASSERT_NE(emulator.port(), 0) << "not two free ports of the emulator table here";
  ASSERT_TRUE(package.WriteIni(harness::IniText(L"", "", "com.demo")));
  package.scenario.silentPorts = {silent.port()};
  package.scenario.silentMs = 3000;
  package.scenario.emulatorPorts = {emulator.port()};
  StartWithDevices({});
  const HWND main = run.WaitWindow(harness::MainCaption(), harness::kWindowWaitMs + 3000);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(ConnectionState(main),
            harness::kStatusConnectedTo + std::wstring(L"127.0.0.1:") + std::to_wstring(emulator.port()));
  EXPECT_EQ(package.CountAdbRuns({L"connect", L"127.0.0.1:" + std::to_wstring(silent.port())}), 1);
}

class Picker : public Shell {
 protected:
  HWND OpenPicker() {
    [&] {
      ASSERT_TRUE(package.WriteIni(harness::IniText(L"", "", "com.demo")));
      StartWithDevices({{kSerial}, {L"R58M123"}});
    }();
    const HWND picker = run.WaitWindow(harness::kPickerCaption);
    EXPECT_NE(picker, nullptr);
    EXPECT_EQ(run.FindWindowNow(harness::MainCaption()), nullptr) << "the picker comes before the main window";
    return picker;
  }
};

TEST_F(Picker, ClosingItLeavesNoDeviceAndTriesNoConnect) {
  const HWND picker = OpenPicker();
  ASSERT_NE(picker, nullptr);
  const HWND list = drive::FindControl(picker, L"SysListView32", L"");
  ASSERT_NE(list, nullptr);
  // The devices in adb's order, then the row for both.
  EXPECT_EQ(drive::ReadListRows(list),
            (std::vector<std::vector<std::wstring>>{{kSerial}, {L"R58M123"}, {harness::AllDevicesRowText(2)}}));
  EXPECT_TRUE(harness::SaveScreenshot(picker, L"device-picker"));
  ASSERT_TRUE(drive::CloseWindow(picker));
  const HWND main = WaitMain();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(ConnectionState(main), harness::kStatusNoDevice);
  EXPECT_EQ(package.CountAdbRuns(kConnect), 0);
}

TEST_F(Picker, ClickingARowChoosesThatDevice) {
  const HWND picker = OpenPicker();
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(drive::PickListRow(drive::FindControl(picker, L"SysListView32", L""), 1));
  const HWND main = WaitMain();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(ConnectionState(main), harness::kStatusConnectedTo + std::wstring(L"R58M123"));
}

struct ArgumentCase {
  const char* what;
  std::wstring commandTail;
  bool unattended;
};

class Arguments : public Shell, public ::testing::WithParamInterface<ArgumentCase> {};

// Only the program, unpacked by an archive window into a folder below the
// user's temporary folder (this prefix's %TEMP%): one box before any window,
// in either mode, and the program ends. With the package description beside
// it the folder is a package like any other.
struct ArchiveCase {
  const char* what;
  std::wstring folder;  // below %TEMP%
  std::wstring commandTail;
  bool byShortName;  // started through the 8.3 form of its path
  bool withIni;
};

class InsideArchive : public ::testing::TestWithParam<ArchiveCase> {
 protected:
  InsideArchive() {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    top = temp + GetParam().folder.substr(0, GetParam().folder.find(L'\\'));
    folder = temp + GetParam().folder;
    harness::RemoveTree(top);
    harness::ForceFolder(folder);
  }
  ~InsideArchive() override {
    program.Kill();
    harness::RemoveTree(top);
  }
  std::wstring top;     // what the archive program made in %TEMP%
  std::wstring folder;  // the program's, with its trailing backslash
  drive::Program program;
};

TEST_P(InsideArchive, SaysToUnpackTheWholePackageFirstAndEnds) {
  ASSERT_TRUE(CopyFileW(drive::HostPath(TARVEL_EXE).c_str(), (folder + L"Tarvel.exe").c_str(), FALSE));
  if (GetParam().withIni) harness::WriteAll(folder + L"Main_gamex.ini", harness::IniText(L"", "", "com.demo"));
  std::wstring exe = folder + L"Tarvel.exe";
  if (GetParam().byShortName) {
    wchar_t shortName[MAX_PATH] = {};
    ASSERT_GT(GetShortPathNameW(exe.c_str(), shortName, MAX_PATH), 0u);
    exe = shortName;
    ASSERT_NE(exe, folder + L"Tarvel.exe") << "no short name here";
  }
  drive::MakeDpiAware();
  ASSERT_TRUE(program.Start(exe, GetParam().commandTail, folder));
  drive::WindowQuery windows;
  windows.processId = program.id();
  if (GetParam().withIni) {
    windows.caption = GetParam().commandTail.empty() ? harness::MainCaption() : harness::kProgressCaption;
    EXPECT_NE(drive::WaitTopWindow(windows, harness::kWindowWaitMs), nullptr) << "a package like any other";
    return;
  }
  drive::MessageBoxInfo box;
  ASSERT_TRUE(drive::WaitMessageBox(program.id(), harness::kWindowWaitMs, box));
  EXPECT_EQ(box.text, harness::kUnpackWholePackage);
  EXPECT_EQ(box.caption, harness::kBoxCaption);
  EXPECT_EQ(box.icon, drive::BoxIcon::Warning);
  EXPECT_EQ(box.buttons, std::vector<std::wstring>{harness::kOkButton});
  for (const std::wstring caption : {harness::MainCaption(), std::wstring(harness::kProgressCaption)}) {
    windows.caption = caption;
    EXPECT_TRUE(drive::FindTopWindows(windows).empty()) << "a window came with the box";
  }
  ASSERT_TRUE(harness::Answer(box, IDOK));
  DWORD code = 1;
  ASSERT_TRUE(program.WaitExit(harness::kWindowWaitMs, code)) << "the program went on after the box";
  EXPECT_EQ(code, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, InsideArchive,
    ::testing::Values(ArchiveCase{"winrar", L"Rar$EXa1234.5678\\", L"", false, false},
                      ArchiveCase{"sevenzip_unattended", L"7zO8A2B1C3D\\", L" x", false, false},
                      ArchiveCase{"explorer_zip_short_name", L"Temp1_游戏包.zip\\游戏包\\", L"", true, false},
                      ArchiveCase{"winrar_unattended_short_name", L"Rar$EXb9.4321\\", L" 1", true, false},
                      ArchiveCase{"with_its_description", L"Rar$EXc5.6789\\", L"", false, true}),
    [](const ::testing::TestParamInfo<ArchiveCase>& info) { return std::string(info.param.what); });

// A slow device, adb 1.0.40's percent lines and one big OBB: the job's bar
// half way, in its place, on screen.
class BarHalfWay : public Shell {
 protected:
  void StartSlowUpload(const std::wstring& commandTail) {
    package.scenario.progressLines = true;
    package.scenario.pushRate = 1 << 20;  // 6 MiB in six seconds
    ASSERT_TRUE(package.WriteIni(harness::IniText(L"进度演示", "demo.apk", "com.demo.progress")));
    ASSERT_TRUE(package.WriteFile(L"demo.apk", "PK\x03\x04 apk"));
    ASSERT_TRUE(package.WriteFile(L"main.1.com.demo.progress.obb", harness::Bytes(6 << 20, 'm')));
    StartWithDevices({{kSerial}}, commandTail);
  }

  // Waits until the bar stands between 40 % and 60 %.
  static bool WaitHalfWay(HWND bar) {
    const ULONGLONG end = GetTickCount64() + harness::kJobWaitMs;
    while (GetTickCount64() < end) {
      const drive::ProgressInfo info = drive::ReadProgress(bar);
      if (info.maximum > 0 && info.position * 5 >= info.maximum * 2 && info.position * 5 <= info.maximum * 3) {
        return true;
      }
      Sleep(10);
    }
    return false;
  }
};

TEST_F(BarHalfWay, InTheMainWindow) {
  StartSlowUpload(L"");
  const HWND main = WaitMain();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(drive::ClickButton(main, harness::kInstallButton));
  drive::MessageBoxInfo confirm;
  ASSERT_TRUE(run.WaitMessageBox(confirm));
  ASSERT_TRUE(harness::Answer(confirm, IDOK));
  ASSERT_TRUE(WaitHalfWay(drive::FindProgressBar(main)));
  ExpectLayout(main, {{L"msctls_progress32", L"", 56, 196, 345, 14},
                      {L"Button", harness::kInstallButton, 56, 96, 161, 65},
                      {L"Static", L"Lumeqa出品", 384, 253, 60, 13, Place::RightTop}});
  EXPECT_TRUE(harness::SaveScreenshot(main, L"main-window-progress"));
}

TEST_F(BarHalfWay, InTheProgressWindow) {
  StartSlowUpload(L" x");
  const HWND window = run.WaitWindow(harness::kProgressCaption);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitHalfWay(drive::FindProgressBar(window)));
  ExpectLayout(window, {{L"msctls_progress32", L"", 8, 88, 421, 16},
                        {L"Static", harness::kStatusCopying, 8, 40, 0, 0, Place::LeftTop}});
  EXPECT_TRUE(harness::SaveScreenshot(window, L"progress-window-progress"));
}

TEST_P(Arguments, ChooseTheWindow) {
  ASSERT_TRUE(package.WriteIni(harness::IniText(L"", "", "com.demo")));
  StartWithDevices({{kSerial}}, GetParam().commandTail);
  const std::wstring expected = GetParam().unattended ? harness::kProgressCaption : harness::MainCaption();
  EXPECT_EQ(FirstWindow(), expected);
  if (GetParam().commandTail == L" x")
    EXPECT_TRUE(harness::SaveScreenshot(run.FindWindowNow(expected), L"progress-window"));
  const std::wstring other = GetParam().unattended ? harness::MainCaption() : harness::kProgressCaption;
  Sleep(300);
  EXPECT_EQ(run.FindWindowNow(other), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Shell, Arguments,
                         ::testing::Values(ArgumentCase{"none", L"", false},
                                           ArgumentCase{"empty_quotes", L" \"\"", false},
                                           ArgumentCase{"blanks", L"   ", false}, ArgumentCase{"word", L" x", true},
                                           ArgumentCase{"quoted_blank", L" \" \"", true},
                                           ArgumentCase{"empty_quotes_and_word", L" \"\" 1", true}),
                         [](const ::testing::TestParamInfo<ArgumentCase>& info) {
                           return std::string(info.param.what);
                         });

TEST_F(Shell, ReadOnlyPackageShowsTheWriteErrorAndKeepsTheDialog) {
  package.scenario.devices = {{kSerial}};
  ASSERT_TRUE(package.Install());
  if (!package.MakeReadOnly()) GTEST_SKIP() << "the package folder cannot be made read-only here";
  ASSERT_TRUE(run.Start(package));
  const HWND dialog = run.WaitWindow(harness::kObbDialogCaption);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(drive::TypeText(drive::FindControl(dialog, L"Edit", L""), L"com.demo"));
  ASSERT_TRUE(drive::ClickButton(dialog, harness::kOkButton));

  drive::MessageBoxInfo box;
  ASSERT_TRUE(run.WaitMessageBox(box));
  EXPECT_EQ(box.text, L"Unable to write to " + package.IniPath());
  EXPECT_EQ(box.caption, harness::kBoxCaption);
  EXPECT_EQ(box.icon, drive::BoxIcon::Error) << drive::BoxIconName(box.icon);
  ASSERT_TRUE(drive::AnswerMessageBox(box, IDOK));
  ASSERT_TRUE(drive::WaitNoTopWindow({box.caption, false, L"#32770", run.id()}, harness::kWindowWaitMs));

  EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog stays open after a failed write";
  EXPECT_EQ(drive::ReadText(drive::FindControl(dialog, L"Edit", L"com.demo")), L"com.demo");
  Sleep(300);
  EXPECT_EQ(run.FindWindowNow(harness::MainCaption()), nullptr);
  EXPECT_FALSE(package.Exists(L"Main_gamex.ini"));
}

}  // namespace
