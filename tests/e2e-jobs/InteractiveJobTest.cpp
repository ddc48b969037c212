// The install button end to end: Tarvel.exe with the simulated adb beside it,
// driven like a user, and what reached the simulated device.
#include <gtest/gtest.h>

#include <algorithm>

#include "JobPackage.h"
#include "Jobs.h"
#include "support/qvHandles.h"
#include "tests/harness/AddressSpaceFilled.h"

using namespace harness;

namespace {

constexpr wchar_t kInstallButton[] = L"智能安装到手机/模拟器";
constexpr wchar_t kConfirm[] = L"本操作可能会耗费比较长的时间,请耐心等待.";

// The job's label: of the two status labels, the upper one (the lower one
// holds the connection state).
HWND JobLabel(HWND window) {
  HWND found = nullptr;
  LONG top = LONG_MAX;
  for (const auto& c : drive::ListControls(window)) {
    if (_wcsicmp(c.className.c_str(), L"Static") == 0 && c.text.rfind(L"状态", 0) == 0 && c.rect.top < top) {
      top = c.rect.top;
      found = c.hwnd;
    }
  }
  return found;
}

class InteractiveJob : public ::testing::Test {
 protected:
  InteractiveJob() : package(std::wstring(L"jobs_") + TestName()) { package.scenario.devices = {{kSerial}}; }

  // Starts Tarvel and presses the install button once the window is up.
  void StartAndPress() {
    ASSERT_TRUE(run.Start(package));
    window = run.WaitWindow(harness::MainCaption());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(drive::ClickButton(window, kInstallButton));
  }

  // Presses OK in the confirmation box.
  void Confirm() {
    drive::MessageBoxInfo box;
    ASSERT_TRUE(run.WaitMessageBox(box));
    ASSERT_EQ(box.text, kConfirm);
    EXPECT_EQ(box.icon, drive::BoxIcon::Information);
    ASSERT_TRUE(Answer(box, IDOK));
  }

  // The job's last box: its text and icon; answered with OK.
  void ExpectVerdict(const std::wstring& text, drive::BoxIcon icon, const std::wstring& status) {
    drive::MessageBoxInfo box;
    ASSERT_TRUE(run.WaitMessageBox(box, kJobWaitMs));
    EXPECT_EQ(box.caption, L"提示");
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.icon, icon);
    EXPECT_EQ(drive::ReadText(JobLabel(window)), status);
    ASSERT_TRUE(Answer(box, IDOK));
  }

  int CountVerb(const std::wstring& verb) const {
    const auto runs = DeviceRuns(package);
    return static_cast<int>(
        std::count_if(runs.begin(), runs.end(), [&](const DeviceRun& r) { return r.verb == verb; }));
  }

  void ExpectEveryFileArrived(const std::wstring& serial = kSerial) {
    for (const auto& f : ObbFiles())
      EXPECT_TRUE(package.DeviceBytes(serial, ObbTarget(f.relative)) == f.bytes) << f.relative;
    for (const auto& f : TreeFiles())
      EXPECT_TRUE(package.DeviceBytes(serial, TreeTarget(f.relative)) == f.bytes) << f.relative;
    for (const auto& d : EmptyTreeFolders()) EXPECT_TRUE(package.DeviceFolderExists(serial, TreeTarget(d))) << d;
    EXPECT_TRUE(fakeadb::Injections(package.stateFolder()).empty());
  }

  harness::PackageFolder package;
  harness::TarvelRun run;
  HWND window = nullptr;
};

TEST_F(InteractiveJob, InstallsTheApkAndUploadsEveryFileInOrder) {
  ASSERT_TRUE(LayOutJobPackage(package));
  StartAndPress();
  Confirm();
  ExpectVerdict(L"安装成功。", drive::BoxIcon::Information, L"状态:安装成功");
  ExpectEveryFileArrived();

  // The APK first, then the OBB folder level by level, the OBB files, and the
  // tree with each folder made before the files that go into it.
  const auto runs = DeviceRuns(package);
  ASSERT_GE(runs.size(), 6u);
  EXPECT_EQ(runs[0].verb, L"install");
  EXPECT_EQ(runs[0].local, package.path() + L"demo.apk");
  EXPECT_EQ(runs[1].device, L"/sdcard/Android");
  EXPECT_EQ(runs[2].device, L"/sdcard/Android/obb");
  EXPECT_EQ(runs[3].device, L"/sdcard/Android/obb/com.demo.puzzle");
  for (size_t i = 4; i < 4 + ObbFiles().size(); ++i) {
    EXPECT_EQ(runs[i].verb, L"push");
    EXPECT_EQ(runs[i].device.rfind(L"/sdcard/Android/obb/com.demo.puzzle/", 0), 0u) << runs[i].device;
  }
  std::vector<std::wstring> madeFolders;
  for (size_t i = 4 + ObbFiles().size(); i < runs.size(); ++i) {
    if (runs[i].verb == L"mkdir") {
      madeFolders.push_back(runs[i].device);
    } else {
      ASSERT_EQ(runs[i].verb, L"push");
      const std::wstring folder = runs[i].device.substr(0, runs[i].device.rfind(L'/'));
      EXPECT_TRUE(std::find(madeFolders.begin(), madeFolders.end(), folder) != madeFolders.end() ||
                  std::find(madeFolders.begin(), madeFolders.end(), folder + L"/") != madeFolders.end())
          << runs[i].device << " pushed before its folder was made";
    }
  }
  for (const auto& r : runs) EXPECT_EQ(r.serial, kSerial);
}

TEST_F(InteractiveJob, WithoutADeviceAsksToConnectOne) {
  package.scenario.devices.clear();
  ASSERT_TRUE(LayOutJobPackage(package));
  StartAndPress();
  drive::MessageBoxInfo box;
  ASSERT_TRUE(run.WaitMessageBox(box, kJobWaitMs));
  EXPECT_EQ(box.text, L"请先连接设备.");
  EXPECT_EQ(box.icon, drive::BoxIcon::Information);
  ASSERT_TRUE(Answer(box, IDOK));
  EXPECT_TRUE(DeviceRuns(package).empty());
}

// An id the job cannot use: not set (the id dialog at start is closed
// unanswered), or one that would lead out of the OBB folder.
TEST_F(InteractiveJob, RefusesAMissingOrEscapingObbId) {
  for (const std::string id : {"", "../../..", "com.demo/../../x"}) {
    SCOPED_TRACE(id);
    harness::PackageFolder idPackage(L"jobs_interactive_id_" + std::to_wstring(id.size()));
    idPackage.scenario.devices = {{kSerial}};
    ASSERT_TRUE(LayOutJobPackage(idPackage, id));
    harness::TarvelRun idRun;
    ASSERT_TRUE(idRun.Start(idPackage));
    if (id.empty()) {
      HWND dialog = idRun.WaitWindow(harness::kObbDialogCaption);
      ASSERT_NE(dialog, nullptr);
      ASSERT_TRUE(drive::CloseWindow(dialog));
    }
    HWND main = idRun.WaitWindow(harness::MainCaption());
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(drive::ClickButton(main, kInstallButton));
    drive::MessageBoxInfo box;
    ASSERT_TRUE(idRun.WaitMessageBox(box, kJobWaitMs));
    EXPECT_EQ(box.text, L"安装失败,不存在id。");
    EXPECT_EQ(box.icon, drive::BoxIcon::Warning);
    ASSERT_TRUE(Answer(box, IDOK));
    EXPECT_TRUE(DeviceRuns(idPackage).empty());
  }
}

TEST_F(InteractiveJob, CancelAtTheConfirmationRunsNothing) {
  ASSERT_TRUE(LayOutJobPackage(package));
  StartAndPress();
  drive::MessageBoxInfo box;
  ASSERT_TRUE(run.WaitMessageBox(box));
  ASSERT_EQ(box.text, kConfirm);
  EXPECT_EQ(box.buttons.size(), 2u);
  ASSERT_TRUE(Answer(box, IDCANCEL));
  Sleep(1000);  // a job, had one started, would have run adb by now
  EXPECT_TRUE(DeviceRuns(package).empty());
  EXPECT_EQ(drive::ReadText(JobLabel(window)), L"状态:准备就绪.");
  EXPECT_FALSE(run.WaitMessageBox(box, 0));
}

TEST_F(InteractiveJob, AJobThatGetsNoThreadFailsTheInstall) {
  // A 64-bit program's address space cannot be filled.
  if (sizeof(void*) > 4) GTEST_SKIP() << "only the 32-bit program";
  ASSERT_TRUE(LayOutJobPackage(package));
  StartAndPress();
  drive::MessageBoxInfo box;
  ASSERT_TRUE(run.WaitMessageBox(box));
  ASSERT_EQ(box.text, kConfirm);
  {
    const UniqueHandle tarvel(OpenProcess(PROCESS_VM_OPERATION | PROCESS_QUERY_INFORMATION, FALSE, run.id()));
    const AddressSpaceFilled full(tarvel.get());
    ASSERT_TRUE(full.filled());
    ASSERT_TRUE(Answer(box, IDOK));
    ASSERT_TRUE(run.WaitMessageBox(box, 20000)) << "no verdict";
  }
  EXPECT_EQ(box.text, L"安装失败。");
  EXPECT_EQ(box.icon, drive::BoxIcon::Warning);
  EXPECT_EQ(drive::ReadText(JobLabel(window)), L"状态:安装失败");
  ASSERT_TRUE(Answer(box, IDOK));
  EXPECT_EQ(CountVerb(L"push"), 0);
  EXPECT_EQ(CountVerb(L"install"), 0);
}

TEST_F(InteractiveJob, WithoutObbFolderStillUploadsTheTree) {
  ASSERT_TRUE(LayOutJobPackage(package, "-1"));
  StartAndPress();
  Confirm();
  ExpectVerdict(L"安装成功。", drive::BoxIcon::Information, L"状态:安装成功");
  for (const auto& r : DeviceRuns(package)) EXPECT_EQ(r.device.find(L"/obb"), std::wstring::npos) << r.device;
  for (const auto& f : TreeFiles())
    EXPECT_TRUE(package.DeviceBytes(kSerial, TreeTarget(f.relative)) == f.bytes) << f.relative;
  EXPECT_EQ(CountVerb(L"install"), 1);
}

// Whatever did not arrive, the job still uploads everything else and says
// that the install failed.
struct Failure {
  const char* name;
  void (*arrange)(harness::PackageFolder&);
  int installs;         // runs of "adb install"
  const wchar_t* line;  // the box's line for it
};

const Failure kFailures[] = {
    {"one OBB push", [](harness::PackageFolder& p) { p.scenario.failingPushes = {ObbFiles()[0].relative}; }, 1,
     L"1 个数据包文件未上传：设备不允许把文件放进这个文件夹。（adb: error: failed to copy"},
    {"a push in the tree", [](harness::PackageFolder& p) { p.scenario.failingPushes = {L"存档1.sav"}; }, 1,
     L"sdcard 文件夹中 1 个文件未上传：设备不允许把文件放进这个文件夹。（adb: error: failed to copy"},
    {"the APK install", [](harness::PackageFolder& p) { p.scenario.installFails = true; }, 1,
     L"安装包 demo.apk 未装上：安装包已损坏或不完整。请重新下载游戏包。（INSTALL_FAILED_INVALID_APK）"},
    {"an APK named outside the package",
     [](harness::PackageFolder& p) {
       p.WriteIni("[Main]\r\nName=" + harness::Base64("..\\demo.apk") + "\r\nobbId=com.demo.puzzle\r\n");
     },
     0, L"游戏包中没有安装包 ..\\demo.apk。请重新下载游戏包。"},
    {"an APK that is not there", [](harness::PackageFolder& p) { DeleteFileW((p.path() + L"demo.apk").c_str()); }, 0,
     L"游戏包中没有安装包 demo.apk。请重新下载游戏包。"},
};

TEST_F(InteractiveJob, AnythingThatDidNotArriveFailsTheInstall) {
  for (const Failure& failure : kFailures) {
    SCOPED_TRACE(failure.name);
    harness::PackageFolder failing(L"jobs_interactive_failing");
    failing.scenario.devices = {{kSerial}};
    ASSERT_TRUE(LayOutJobPackage(failing));
    failure.arrange(failing);
    failing.scenario.Write(failing.path() + L"fakeadb.ini");
    harness::TarvelRun failingRun;
    ASSERT_TRUE(failingRun.Start(failing));
    HWND main = failingRun.WaitWindow(harness::MainCaption());
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(drive::ClickButton(main, kInstallButton));
    drive::MessageBoxInfo box;
    ASSERT_TRUE(failingRun.WaitMessageBox(box));
    ASSERT_TRUE(Answer(box, IDOK));
    ASSERT_TRUE(failingRun.WaitMessageBox(box, kJobWaitMs));
    EXPECT_TRUE(IsFailureBox(box.text)) << WideToUtf8(box.text);
    EXPECT_EQ(FailureDetails(box.text).rfind(failure.line, 0), 0u) << WideToUtf8(box.text);
    EXPECT_EQ(box.icon, drive::BoxIcon::Warning);
    EXPECT_EQ(drive::ReadText(JobLabel(main)), L"状态:安装失败");
    ASSERT_TRUE(Answer(box, IDOK));

    const auto runs = DeviceRuns(failing);
    EXPECT_EQ(std::count_if(runs.begin(), runs.end(), [](const DeviceRun& r) { return r.verb == L"install"; }),
              failure.installs);
    EXPECT_EQ(std::count_if(runs.begin(), runs.end(), [](const DeviceRun& r) { return r.verb == L"push"; }),
              static_cast<long>(ObbFiles().size() + TreeFiles().size()));
    for (const auto& r : runs) EXPECT_EQ(r.local.find(L"..\\"), std::wstring::npos);
  }
}

// Two devices: the first job keeps its device while a second press chooses
// the other one and starts a second job beside it.
TEST_F(InteractiveJob, ASecondJobBesideTheFirstKeepsEachOnItsDevice) {
  package.scenario.devices = {{L"emulator-5554"}, {L"emulator-5556"}};
  package.scenario.script = {L"sleep:150"};
  ASSERT_TRUE(LayOutJobPackage(package));
  ASSERT_TRUE(run.Start(package));
  auto pick = [&](int row) {
    HWND picker = run.WaitWindow(harness::kPickerCaption);
    ASSERT_NE(picker, nullptr);
    HWND list = drive::FindControl(picker, L"SysListView32", L"");
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 100 && drive::ReadListRows(list).size() < 2; ++i) Sleep(20);
    ASSERT_TRUE(drive::PickListRow(list, row));
    ASSERT_TRUE(drive::WaitNoTopWindow({harness::kPickerCaption, false, L"", run.id()}, harness::kWindowWaitMs));
  };
  pick(0);  // the window's own connection at start
  window = run.WaitWindow(harness::MainCaption());
  ASSERT_NE(window, nullptr);
  for (int row : {0, 1}) {
    ASSERT_TRUE(drive::ClickButton(window, kInstallButton));
    pick(row);
    Confirm();
  }
  for (int job = 0; job < 2; ++job) {
    drive::MessageBoxInfo box;
    ASSERT_TRUE(run.WaitMessageBox(box, kJobWaitMs));
    EXPECT_EQ(box.text, L"安装成功。");
    ASSERT_TRUE(Answer(box, IDOK));
  }
  ExpectEveryFileArrived(L"emulator-5554");
  ExpectEveryFileArrived(L"emulator-5556");
  int onFirst = 0, onSecond = 0;
  for (const auto& r : DeviceRuns(package)) (r.serial == L"emulator-5554" ? onFirst : onSecond)++;
  EXPECT_EQ(onFirst, onSecond);
}

TEST_F(InteractiveJob, ClosingTheWindowDuringAJobEndsTheProgram) {
  package.scenario.script = {L"sleep:200"};
  ASSERT_TRUE(LayOutJobPackage(package));
  StartAndPress();
  Confirm();
  ASSERT_TRUE(drive::WaitText(JobLabel(window), L"状态:正在创建目录,请耐心等待...", kJobWaitMs));
  EXPECT_EQ(run.CloseAndWait(window, 3000), 0);
  const auto pushes = CountVerb(L"push");
  EXPECT_LT(pushes, static_cast<int>(ObbFiles().size() + TreeFiles().size()));
}

}  // namespace
