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

// The install button pressed on a package with one device; every test drives
// the harness's interactive job.
class InteractiveJobTest : public ::testing::Test {
 protected:
  InteractiveJobTest() : package(std::wstring(L"jobs_") + TestName()) { package.scenario.devices = {{kSerial}}; }

  // Starts Tarvel and presses the install button once the window is up.
  void StartAndPress() {
    ASSERT_TRUE(job.Open(package));
    ASSERT_TRUE(job.Press());
  }

  // Presses OK in the confirmation box.
  void Confirm() {
    ASSERT_TRUE(job.Confirm()) << WideToUtf8(job.confirmation().text);
    EXPECT_EQ(job.confirmation().icon, drive::BoxIcon::Information);
  }

  // The job's last box: its text and icon, and the job label meanwhile; answered with OK.
  void ExpectVerdict(const std::wstring& text, drive::BoxIcon icon, const std::wstring& status) {
    const Verdict verdict = job.WaitVerdict();
    ASSERT_TRUE(verdict.ended);
    EXPECT_EQ(verdict.boxCaption, kBoxCaption);
    EXPECT_EQ(verdict.boxText, text);
    EXPECT_EQ(verdict.boxIcon, icon);
    EXPECT_EQ(verdict.jobStatus, status);
  }

  void ExpectEveryFileArrived(const std::wstring& serial = kSerial) {
    EXPECT_EQ(JobPackageNotArrived(package, serial), "");
    EXPECT_TRUE(fakeadb::Injections(package.stateFolder()).empty());
  }

  harness::PackageFolder package;
  harness::InteractiveJob job;
};

TEST_F(InteractiveJobTest, InstallsTheApkAndUploadsEveryFileInOrder) {
  ASSERT_TRUE(LayOutJobPackage(package));
  StartAndPress();
  Confirm();
  ExpectVerdict(kInstallSucceeded, drive::BoxIcon::Information, kStatusSucceeded);
  ExpectEveryFileArrived();

  // The APK first; then every folder in one mkdir run: the OBB folder level by
  // level, then the tree's, each before its children; the OBB files; and the
  // tree's files, each into a folder made before.
  const auto runs = DeviceRuns(package);
  ASSERT_GE(runs.size(), 6u);
  EXPECT_EQ(runs[0].verb, L"install");
  EXPECT_EQ(runs[0].local, package.path() + L"demo.apk");
  EXPECT_EQ(runs[1].device, L"/sdcard/Android");
  EXPECT_EQ(runs[2].device, L"/sdcard/Android/obb");
  EXPECT_EQ(runs[3].device, L"/sdcard/Android/obb/com.demo.puzzle");
  EXPECT_EQ(CountAdbRuns(package, L"mkdir"), 1);
  std::vector<std::wstring> madeFolders;
  size_t i = 1;
  for (; i < runs.size() && runs[i].verb == L"mkdir"; ++i) {
    const std::wstring parent = runs[i].device.substr(0, runs[i].device.find_last_of(L'/', runs[i].device.size() - 2));
    EXPECT_TRUE(parent == L"/sdcard" || parent.empty() ||
                std::find(madeFolders.begin(), madeFolders.end(), parent) != madeFolders.end() ||
                std::find(madeFolders.begin(), madeFolders.end(), parent + L"/") != madeFolders.end())
        << runs[i].device << " made before its parent";
    madeFolders.push_back(runs[i].device);
  }
  for (size_t k = 0; k < ObbFiles().size(); ++k, ++i) {
    ASSERT_LT(i, runs.size());
    EXPECT_EQ(runs[i].verb, L"push");
    EXPECT_EQ(runs[i].device.rfind(L"/sdcard/Android/obb/com.demo.puzzle/", 0), 0u) << runs[i].device;
  }
  for (; i < runs.size(); ++i) {
    ASSERT_EQ(runs[i].verb, L"push");
    const std::wstring folder = runs[i].device.substr(0, runs[i].device.rfind(L'/'));
    EXPECT_TRUE(std::find(madeFolders.begin(), madeFolders.end(), folder) != madeFolders.end() ||
                std::find(madeFolders.begin(), madeFolders.end(), folder + L"/") != madeFolders.end())
        << runs[i].device << " pushed before its folder was made";
  }
  for (const auto& r : runs) EXPECT_EQ(r.serial, kSerial);
}

TEST_F(InteractiveJobTest, WithoutADeviceAsksToConnectOne) {
  package.scenario.devices.clear();
  ASSERT_TRUE(LayOutJobPackage(package));
  StartAndPress();
  const Verdict verdict = job.WaitVerdict();
  EXPECT_EQ(verdict.boxText, kConnectFirst);
  EXPECT_EQ(verdict.boxIcon, drive::BoxIcon::Information);
  EXPECT_TRUE(DeviceRuns(package).empty());
}

// An id the job cannot use: not set (the id dialog at start is closed
// unanswered), or one that would lead out of the OBB folder.
TEST_F(InteractiveJobTest, RefusesAMissingOrEscapingObbId) {
  for (const std::string id : {"", "../../..", "com.demo/../../x"}) {
    SCOPED_TRACE(id);
    harness::PackageFolder idPackage(L"jobs_interactive_id_" + std::to_wstring(id.size()));
    idPackage.scenario.devices = {{kSerial}};
    ASSERT_TRUE(LayOutJobPackage(idPackage, id));
    harness::InteractiveJob idJob;
    ASSERT_TRUE(idJob.run().Start(idPackage));
    if (id.empty()) {
      HWND dialog = idJob.run().WaitWindow(harness::kObbDialogCaption);
      ASSERT_NE(dialog, nullptr);
      ASSERT_TRUE(drive::CloseWindow(dialog));
    }
    ASSERT_TRUE(idJob.WaitMainWindow());
    ASSERT_TRUE(idJob.Press());
    const Verdict verdict = idJob.WaitVerdict();
    EXPECT_EQ(verdict.boxText, kNoObbId);
    EXPECT_EQ(verdict.boxIcon, drive::BoxIcon::Warning);
    EXPECT_TRUE(DeviceRuns(idPackage).empty());
  }
}

TEST_F(InteractiveJobTest, CancelAtTheConfirmationRunsNothing) {
  ASSERT_TRUE(LayOutJobPackage(package));
  StartAndPress();
  drive::MessageBoxInfo box;
  ASSERT_TRUE(job.run().WaitMessageBox(box));
  ASSERT_EQ(box.text, kConfirmInstall);
  EXPECT_EQ(box.buttons.size(), 2u);
  ASSERT_TRUE(Answer(box, IDCANCEL));
  Sleep(1000);  // a job, had one started, would have run adb by now
  EXPECT_TRUE(DeviceRuns(package).empty());
  EXPECT_EQ(drive::ReadText(JobLabel(job.window())), kStatusReady);
  EXPECT_FALSE(job.run().WaitMessageBox(box, 0));
}

TEST_F(InteractiveJobTest, AJobThatGetsNoThreadFailsTheInstall) {
  // A 64-bit program's address space cannot be filled.
  if (sizeof(void*) > 4) GTEST_SKIP() << "only the 32-bit program";
  ASSERT_TRUE(LayOutJobPackage(package));
  StartAndPress();
  drive::MessageBoxInfo box;
  ASSERT_TRUE(job.run().WaitMessageBox(box));
  ASSERT_EQ(box.text, kConfirmInstall);
  Verdict verdict;
  {
    const UniqueHandle tarvel(OpenProcess(PROCESS_VM_OPERATION | PROCESS_QUERY_INFORMATION, FALSE, job.run().id()));
    const AddressSpaceFilled full(tarvel.get());
    ASSERT_TRUE(full.filled());
    ASSERT_TRUE(Answer(box, IDOK));
    verdict = job.WaitVerdict(20000);
    ASSERT_TRUE(verdict.ended) << "no verdict";
  }
  EXPECT_EQ(verdict.boxText, kInstallFailed);
  EXPECT_EQ(verdict.boxIcon, drive::BoxIcon::Warning);
  EXPECT_EQ(verdict.jobStatus, kStatusFailed);
  EXPECT_EQ(CountDeviceRuns(package, L"push"), 0);
  EXPECT_EQ(CountDeviceRuns(package, L"install"), 0);
}

TEST_F(InteractiveJobTest, WithoutObbFolderStillUploadsTheTree) {
  ASSERT_TRUE(LayOutJobPackage(package, "-1"));
  StartAndPress();
  Confirm();
  ExpectVerdict(kInstallSucceeded, drive::BoxIcon::Information, kStatusSucceeded);
  for (const auto& r : DeviceRuns(package)) EXPECT_EQ(r.device.find(L"/obb"), std::wstring::npos) << r.device;
  EXPECT_TRUE(MissingOnDevice(package, TreeFiles(), L"").empty());
  EXPECT_EQ(CountDeviceRuns(package, L"install"), 1);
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

TEST_F(InteractiveJobTest, AnythingThatDidNotArriveFailsTheInstall) {
  for (const Failure& failure : kFailures) {
    SCOPED_TRACE(failure.name);
    harness::PackageFolder failing(L"jobs_interactive_failing");
    failing.scenario.devices = {{kSerial}};
    ASSERT_TRUE(LayOutJobPackage(failing));
    failure.arrange(failing);
    failing.scenario.Write(failing.path() + L"fakeadb.ini");
    harness::InteractiveJob failingJob;
    ASSERT_TRUE(failingJob.Start(failing));
    const Verdict verdict = failingJob.WaitVerdict();
    ASSERT_TRUE(verdict.ended);
    EXPECT_TRUE(IsFailureBox(verdict.boxText)) << WideToUtf8(verdict.boxText);
    EXPECT_EQ(FailureDetails(verdict.boxText).rfind(failure.line, 0), 0u) << WideToUtf8(verdict.boxText);
    EXPECT_EQ(verdict.boxIcon, drive::BoxIcon::Warning);
    EXPECT_EQ(verdict.jobStatus, kStatusFailed);

    EXPECT_EQ(CountDeviceRuns(failing, L"install"), failure.installs);
    EXPECT_EQ(harness::CountPushedFiles(failing), JobPackagePushes());
    for (const auto& r : DeviceRuns(failing)) EXPECT_EQ(r.local.find(L"..\\"), std::wstring::npos);
  }
}

// Two devices: the first job keeps its device while a second press chooses
// the other one and starts a second job beside it.
TEST_F(InteractiveJobTest, ASecondJobBesideTheFirstKeepsEachOnItsDevice) {
  package.scenario.devices = {{L"emulator-5554"}, {L"emulator-5556"}};
  package.scenario.script = {L"sleep:150"};
  ASSERT_TRUE(LayOutJobPackage(package));
  TarvelRun& run = job.run();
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
  ASSERT_TRUE(job.WaitMainWindow());
  for (int row : {0, 1}) {
    ASSERT_TRUE(job.Press());
    pick(row);
    Confirm();
  }
  for (int verdicts = 0; verdicts < 2; ++verdicts) EXPECT_EQ(job.WaitVerdict().boxText, kInstallSucceeded);
  ExpectEveryFileArrived(L"emulator-5554");
  ExpectEveryFileArrived(L"emulator-5556");
  int onFirst = 0, onSecond = 0;
  for (const auto& r : DeviceRuns(package)) (r.serial == L"emulator-5554" ? onFirst : onSecond)++;
  EXPECT_EQ(onFirst, onSecond);
}

TEST_F(InteractiveJobTest, ClosingTheWindowDuringAJobEndsTheProgram) {
  package.scenario.script = {L"sleep:200"};
  ASSERT_TRUE(LayOutJobPackage(package));
  StartAndPress();
  Confirm();
  ASSERT_TRUE(drive::WaitText(JobLabel(job.window()), kStatusMakingFolders, kJobWaitMs));
  EXPECT_EQ(job.run().CloseAndWait(job.window(), 3000), 0);
  EXPECT_LT(CountDeviceRuns(package, L"push"), JobPackagePushes());
}

}  // namespace
