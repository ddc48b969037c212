#include "RealAdbJobs.h"

#include "bridge/UnitAdb.h"
#include "bridge/server/AdbServerPort.h"
#include "bridge/server/AdbServerQuery.h"

namespace {

constexpr wchar_t kApkName[] = L"游戏 安装包.apk";

std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\') + 1); }

}  // namespace

RealAdbJobTest::RealAdbJobTest(const char* name) : simName(name), package(L"realadb_" + harness::TestName()) {}
RealAdbJobTest::RealAdbJobTest(const char* name, const std::wstring& packageName)
    : simName(name), package(packageName) {}

void RealAdbJobTest::SetUp() {
  RealAdbTest::SetUp();
  device = Sim(simName);
  // The same device serves every test.
  FreshSharedStorage(device);
  ASSERT_TRUE(LayOutWithRealAdb());
}

void RealAdbJobTest::FreshSharedStorage(const SimDevice& device) {
  harness::RemoveTree(HostPath(device, L"/sdcard") + L"\\");
  for (const wchar_t* folder : {L"\\Android\\obb", L"\\Android\\data", L"\\Download"}) {
    harness::ForceFolder(device.storage + L"\\sdcard" + folder);
  }
}

bool RealAdbJobTest::LayOutWithRealAdb() {
  if (!harness::LayOutJobPackage(package)) return false;
  DeleteFileW((package.path() + L"fakeadb.ini").c_str());
  DeleteFileW((package.path() + L"demo.apk").c_str());
  bool ok = package.WriteIni(harness::IniText(L"拼图演示", harness::Gbk(kApkName), harness::kObbId)) &&
            package.WriteFile(kApkName, GoodApk());
  const std::wstring adbFolder = FolderOf(AdbPath);
  for (const wchar_t* file : {L"adb.exe", L"AdbWinApi.dll", L"AdbWinUsbApi.dll"}) {
    ok = ok && CopyFileW((adbFolder + file).c_str(), (package.path() + file).c_str(), FALSE);
  }
  return ok;
}

void RealAdbJobTest::ExpectDataOnTheDevice() {
  for (const auto& f : harness::ObbFiles()) {
    EXPECT_TRUE(DeviceFileIs(device, harness::ObbTarget(f.relative), f.bytes)) << WideToUtf8(f.relative);
  }
  for (const auto& f : harness::TreeFiles()) {
    EXPECT_TRUE(DeviceFileIs(device, harness::TreeTarget(f.relative), f.bytes)) << WideToUtf8(f.relative);
  }
  for (const auto& d : harness::EmptyTreeFolders()) {
    const std::wstring folder = harness::TreeTarget(d);
    EXPECT_TRUE(DeviceFolderExists(device, folder)) << WideToUtf8(d);
    EXPECT_TRUE(DeviceFolderNames(device, folder).empty()) << WideToUtf8(d);
  }
  ExpectNothingInterpreted(device);
}

HWND RealAdbJobTest::StartTheInstall() {
  if (!run.Start(package)) return nullptr;
  HWND window = run.WaitWindow(harness::MainCaption(), 30000);
  if (!window || !drive::ClickButton(window, harness::kInstallButton)) return nullptr;
  drive::MessageBoxInfo box;
  const bool confirmed =
      run.WaitMessageBox(box, 30000) && box.text == harness::kConfirmInstall && harness::Answer(box, IDOK);
  return confirmed ? window : nullptr;
}

void RealAdbJobTest::InstallUntilBox(HWND& window, drive::MessageBoxInfo& box) {
  window = StartTheInstall();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(run.WaitMessageBox(box, harness::kRealAdbJobWaitMs));
}

void RealAdbJobTest::ExpectUnattendedRunToItsEnd() {
  ASSERT_TRUE(run.Start(package, L" x"));
  ASSERT_NE(run.WaitWindow(harness::kProgressCaption, 30000), nullptr);
  FollowUnattendedRunToItsEnd();
}

void RealAdbJobTest::FollowUnattendedRunToItsEnd() {
  // The tutorial comes at the job's end; a box before it is a failure.
  drive::MessageBoxInfo box;
  HWND tutorial = nullptr;
  for (DWORD waited = 0; !tutorial && waited < harness::kRealAdbJobWaitMs; waited += 500) {
    ASSERT_FALSE(run.WaitMessageBox(box, 0)) << WideToUtf8(box.text);
    tutorial = WaitTutorial(500);
  }
  EXPECT_NE(tutorial, nullptr);
  DWORD code = 1;
  EXPECT_TRUE(drive::WaitProcessExit(run.id(), 30000, code));
  EXPECT_EQ(code, 0u);
  EXPECT_FALSE(drive::WaitMessageBox(run.id(), 0, box));
}

void RealAdbJobTest::ExpectInstallButtonToSucceed() {
  HWND window = nullptr;
  drive::MessageBoxInfo box;
  InstallUntilBox(window, box);
  if (HasFatalFailure()) return;
  EXPECT_EQ(box.text, harness::kInstallSucceeded);
  EXPECT_EQ(box.icon, drive::BoxIcon::Information);
  ASSERT_TRUE(harness::Answer(box, IDOK));
  EXPECT_EQ(run.CloseAndWait(window), 0);
}

bool RealAdbJobTest::StartTheEmulatorNow() {
  const std::wstring answer = WorkFolder() + L"emulator-started";
  DeleteFileW(answer.c_str());
  harness::WriteAll(WorkFolder() + L"start-emulator", "");
  for (int waited = 0; waited < 90000; waited += 100) {
    const std::string text = harness::ReadAll(answer);
    if (!text.empty()) {
      EXPECT_EQ(text, "started");
      return text == "started";
    }
    Sleep(100);
  }
  ADD_FAILURE() << "run_tests.py did not start the emulator";
  return false;
}

void RealAdbJobTest::ExpectNoServerOfOursListens() {
  std::vector<int> listening;
  for (int waited = 0; waited <= 10000; waited += 200) {
    listening.clear();
    for (const int port : PrivateAdbServerPorts()) {
      if (AskServerVersion(port).kind != ServerAnswer::Kind::Nothing) listening.push_back(port);
    }
    if (listening.empty()) return;
    Sleep(200);
  }
  ADD_FAILURE() << "something still listens on Tarvel's own port " << listening.front() << " after it ended";
}

HWND RealAdbJobTest::WaitTutorial(DWORD timeoutMs) {
  drive::WindowQuery query;
  query.caption = harness::kTutorialViewer;
  return drive::WaitTopWindow(query, timeoutMs);
}

void RealAdbJobTest::CloseTutorial() {
  drive::WindowQuery query;
  query.caption = harness::kTutorialViewer;
  for (HWND viewer : drive::FindTopWindows(query)) drive::CloseWindow(viewer);
  drive::WaitNoTopWindow(query, 3000);
}
