// The unattended mode end to end: Tarvel.exe started with an argument beside
// the simulated adb, its boxes answered like a user, the tutorial's viewer,
// the exit code and what reached the simulated device.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "JobPackage.h"
#include "Jobs.h"
#include "support/qvHandles.h"
#include "tests/fakeadb/LocalListener.h"
#include "tests/harness/AddressSpaceFilled.h"

using namespace harness;

namespace {

// Fixture for one unattended run. The destructor body closes the viewer first; then the members go
// in reverse order, run before package, so the package folder is the last to be released. Tests
// change the scenario before laying out the package, because the layout is what hands it to the
// simulated adb.
class UnattendedJob : public ::testing::Test {
 protected:
  UnattendedJob() : package(std::wstring(L"jobs_") + TestName()) { package.scenario.devices = {{kSerial}}; }
  ~UnattendedJob() override { CloseTutorial(); }

  void Start() {
    // The argument selects the unattended mode. The ASSERTs leave only this helper when they fail,
    // not the calling test.
    ASSERT_TRUE(run.Start(package, L" x"));
    window = run.WaitWindow(harness::kProgressCaption);
    ASSERT_NE(window, nullptr);
  }

  // No device: the job's first box (the retry box).
  void StartWithoutDevice(drive::MessageBoxInfo& box) {
    package.scenario.devices.clear();
    ASSERT_TRUE(LayOutJobPackage(package));
    Start();
    ASSERT_TRUE(run.WaitMessageBox(box, kJobWaitMs));
  }

  // Waits for the program to end by itself; its exit code, or -1.
  long WaitExit() {
    DWORD code = 0;
    // -1 marks a timeout, so a comparison with 0 also fails when the program did not end.
    return drive::WaitProcessExit(run.id(), kJobWaitMs, code) ? static_cast<long>(code) : -1;
  }

  // Notepad showing the package's tutorial (any process: Tarvel opens it
  // through the shell).
  HWND WaitTutorial(DWORD timeoutMs = harness::kWindowWaitMs) {
    // The query names no process, so a viewer left by an earlier test would match as well; that is
    // why the destructor calls CloseTutorial.
    drive::WindowQuery query;
    query.caption = kTutorialViewer;
    return drive::WaitTopWindow(query, timeoutMs);
  }
  void CloseTutorial() {
    drive::WindowQuery query;
    query.caption = kTutorialViewer;
    for (HWND viewer : drive::FindTopWindows(query)) drive::CloseWindow(viewer);
    drive::WaitNoTopWindow(query, 3000);
  }

  int Pushes() const { return CountDeviceRuns(package, L"push"); }

  harness::PackageFolder package;
  harness::TarvelRun run;
  HWND window = nullptr;
};

TEST_F(UnattendedJob, UploadsTheDataOpensTheTutorialAndEnds) {
  ASSERT_TRUE(LayOutJobPackage(package));
  Start();
  EXPECT_NE(WaitTutorial(kJobWaitMs), nullptr);
  EXPECT_EQ(WaitExit(), 0);
  drive::MessageBoxInfo box;
  EXPECT_FALSE(drive::WaitMessageBox(run.id(), 0, box));

  EXPECT_EQ(JobPackageNotArrived(package), "");
  EXPECT_TRUE(fakeadb::Injections(package.stateFolder()).empty());
  for (const auto& r : DeviceRuns(package)) EXPECT_NE(r.verb, L"install");  // never the APK here
  EXPECT_EQ(CountAdbRuns(package, L"mkdir"), 1);  // the OBB folder and the tree's together
}

TEST_F(UnattendedJob, TakesOnlyFilesWhoseNamesEndInObb) {
  // Beside main.obb, names whose 8.3 short forms end in .OBB (Wine, like the
  // system drive by default, keeps short names): not OBB files.
  ASSERT_TRUE(LayOutJobPackage(package));
  for (const wchar_t* name : {L"main.obb_old", L"patch.obbx"}) ASSERT_TRUE(package.WriteFile(name, "stale"));
  Start();
  // Its viewer, so that the end of this test closes it: one that came later
  // would be taken for the next test's.
  EXPECT_NE(WaitTutorial(kJobWaitMs), nullptr);
  EXPECT_EQ(WaitExit(), 0);
  EXPECT_EQ(JobPackageNotArrived(package), "");
  EXPECT_EQ(Pushes(), JobPackagePushes());
  for (const wchar_t* name : {L"main.obb_old", L"patch.obbx"})
    EXPECT_EQ(package.DeviceBytes(kSerial, ObbTarget(name)), "<missing>") << WideToUtf8(name);
}

// Many files of one folder go in few adb runs, each within Windows'
// command-line limit: a folder of long names takes several; every file
// arrives, and the status counts up to the total.
TEST_F(UnattendedJob, AFolderOfLongNamesIsSplitIntoRunsThatFitTheCommandLine) {
  ASSERT_TRUE(LayOutJobPackage(package));
  std::vector<DataFile> files;
  // Local paths of about 250 characters: long, still under MAX_PATH, so adb takes them together.
  const size_t pad = 250 - package.path().size() - 20;
  for (int i = 0; i < 150; ++i) {
    files.push_back({L"sdcard\\long\\" + std::to_wstring(1000 + i) + L" " + std::wstring(pad, L'n') + L"'$x;.dat",
                     "long " + std::to_string(i)});
    ASSERT_TRUE(package.WriteFile(files.back().relative, files.back().bytes));
  }
  // A name that is not ASCII keeps the folder from going whole in a run of folders.
  files.push_back({L"sdcard\\long\\说明.txt", "readme"});
  ASSERT_TRUE(package.WriteFile(files.back().relative, files.back().bytes));
  std::vector<std::wstring> texts;
  Start();
  for (DWORD waited = 0; !WaitTutorial(0) && waited < kJobWaitMs; waited += 20) {
    const std::wstring text = drive::ReadText(harness::FindLowestLabel(window, L""));
    if (texts.empty() || texts.back() != text) texts.push_back(text);
    Sleep(20);
  }
  EXPECT_EQ(WaitExit(), 0);
  EXPECT_TRUE(MissingOnDevice(package, files, L"").empty());
  EXPECT_EQ(JobPackageNotArrived(package), "");
  EXPECT_TRUE(fakeadb::Injections(package.stateFolder()).empty());
  // Several runs for the long names, none beyond the limit, each with many files.
  int longRuns = 0;
  for (const auto& run : package.AdbRuns()) {
    EXPECT_LE(run.commandLine.size(), 32000u);
    if (run.argv.size() > 6 && run.argv[3] == L"push" && run.argv.back() == L"/sdcard/long/") ++longRuns;
  }
  EXPECT_GE(longRuns, 2);
  EXPECT_LE(longRuns, 4);
  // The count moves on file by file as adb names them, never back, always of the same total.
  const std::wstring total = std::to_wstring(TreeFiles().size() + files.size());
  const std::wstring head = L"状态:正在上传数据包(", tail = L"/" + total + L"),请耐心等待...";
  std::vector<int> counts;
  for (const auto& text : texts) {
    if (text.rfind(head, 0) != 0) continue;
    ASSERT_EQ(text.substr(text.find(L'/')), tail) << WideToUtf8(text);
    counts.push_back(std::stoi(text.substr(head.size())));
  }
  EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
  EXPECT_GE(std::set<int>(counts.begin(), counts.end()).size(), 3u) << "the status did not move within the runs";
}

TEST_F(UnattendedJob, RetriesUntilADeviceAppears) {
  drive::MessageBoxInfo box;
  StartWithoutDevice(box);
  EXPECT_EQ(box.text, kRetry);
  EXPECT_EQ(box.icon, drive::BoxIcon::Warning);
  EXPECT_EQ(drive::ReadText(harness::FindLowestLabel(window, kStatus)), kStatusNoDevice);
  ASSERT_TRUE(Answer(box, IDOK));  // still none: asked again
  ASSERT_TRUE(run.WaitMessageBox(box, kJobWaitMs));
  EXPECT_EQ(box.text, kRetry);

  package.scenario.devices = {{kSerial}};
  package.scenario.Write(package.path() + L"fakeadb.ini");
  // The scenario file was rewritten while Tarvel stood in its box, so the adb runs after this
  // answer find the device.
  ASSERT_TRUE(Answer(box, IDOK));
  EXPECT_NE(WaitTutorial(kJobWaitMs), nullptr);
  EXPECT_EQ(WaitExit(), 0);
  EXPECT_EQ(Pushes(), JobPackagePushes());
}

TEST_F(UnattendedJob, AnEmulatorOnItsOwnPortGetsTheDataWithNothingTyped) {
  // The listener holds a port of the emulator table open for the length of the test; port 0 means
  // it got none.
  const fakeadb::LocalListener nox(fakeadb::EmulatorTablePorts());
  ASSERT_NE(nox.port(), 0) << "every port of the emulator table is in use here";
  const std::wstring serial = L"127.0.0.1:" + std::to_wstring(nox.port());
  package.scenario.devices.clear();
  package.scenario.emulatorPorts = {nox.port()};
  ASSERT_TRUE(LayOutJobPackage(package));
  Start();
  EXPECT_NE(WaitTutorial(kJobWaitMs), nullptr);
  EXPECT_EQ(WaitExit(), 0);
  drive::MessageBoxInfo box;
  EXPECT_FALSE(drive::WaitMessageBox(run.id(), 0, box)) << "no retry box";
  EXPECT_TRUE(MissingOnDevice(package, ObbFiles(), Utf8ToWide(kObbId), serial).empty());
  EXPECT_TRUE(MissingOnDevice(package, TreeFiles(), L"", serial).empty());
  // One stray run on another serial would mean that data went to the wrong device.
  for (const auto& r : DeviceRuns(package)) EXPECT_EQ(r.serial, serial);
  EXPECT_EQ(Pushes(), JobPackagePushes());
}

TEST_F(UnattendedJob, TheProgressWindowNamesTheEmulatorItFound) {
  const fakeadb::LocalListener nox(fakeadb::EmulatorTablePorts());
  ASSERT_NE(nox.port(), 0) << "every port of the emulator table is in use here";
  package.scenario.devices.clear();
  package.scenario.emulatorPorts = {nox.port()};
  // Without an OBB folder id the job stops at its box right after connecting,
  // so the connection's status is still there to be read.
  ASSERT_TRUE(LayOutJobPackage(package, ""));
  Start();
  drive::MessageBoxInfo box;
  ASSERT_TRUE(run.WaitMessageBox(box, kJobWaitMs));
  EXPECT_EQ(box.text, kInstallFailed);
  EXPECT_EQ(drive::ReadText(harness::FindLowestLabel(window, kStatus)),
            kStatusConnectedTo + (L"127.0.0.1:" + std::to_wstring(nox.port())));
  ASSERT_TRUE(Answer(box, IDOK));
  EXPECT_NE(WaitTutorial(), nullptr);
  EXPECT_EQ(WaitExit(), 0);
}

TEST_F(UnattendedJob, CancelInTheRetryBoxUploadsNothing) {
  drive::MessageBoxInfo box;
  StartWithoutDevice(box);
  ASSERT_TRUE(Answer(box, IDCANCEL));
  EXPECT_NE(WaitTutorial(), nullptr);
  EXPECT_EQ(WaitExit(), 0);
  EXPECT_TRUE(DeviceRuns(package).empty());
}

TEST_F(UnattendedJob, RefusesAMissingOrEscapingObbId) {
  // The second id would climb out of the OBB folder: below /sdcard/Android/obb/, a/../../../x
  // resolves to /sdcard/x. The id's length, 0 or 12, gives each pass its own package folder.
  for (const std::string id : {"", "a/../../../x"}) {
    SCOPED_TRACE(id);
    harness::PackageFolder idPackage(L"jobs_unattended_id_" + std::to_wstring(id.size()));
    idPackage.scenario.devices = {{kSerial}};
    ASSERT_TRUE(LayOutJobPackage(idPackage, id));
    harness::TarvelRun idRun;
    ASSERT_TRUE(idRun.Start(idPackage, L" x"));
    drive::MessageBoxInfo box;
    ASSERT_TRUE(idRun.WaitMessageBox(box, kJobWaitMs));
    EXPECT_EQ(box.text, kInstallFailed);
    EXPECT_EQ(box.icon, drive::BoxIcon::Warning);
    HWND progress = idRun.FindWindowNow(harness::kProgressCaption);
    EXPECT_EQ(drive::ReadText(harness::FindLowestLabel(progress, kStatus)), kStatusConnectedTo + std::wstring(kSerial));
    ASSERT_TRUE(Answer(box, IDOK));
    EXPECT_NE(WaitTutorial(), nullptr);
    // Starts at 1 so that 0 can only come from the finished process.
    DWORD code = 1;
    EXPECT_TRUE(drive::WaitProcessExit(idRun.id(), kJobWaitMs, code));
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(DeviceRuns(idPackage).empty());
    // Both passes use the same tutorial caption; a viewer left open would satisfy the next pass's
    // WaitTutorial.
    CloseTutorial();
  }
}

TEST_F(UnattendedJob, AFailedPushEndsWithTheFailureBox) {
  package.scenario.failingPushes = {L"存档1.sav"};
  ASSERT_TRUE(LayOutJobPackage(package));
  Start();
  drive::MessageBoxInfo box;
  ASSERT_TRUE(run.WaitMessageBox(box, kJobWaitMs));
  EXPECT_EQ(FailureDetails(box.text).rfind(
                L"sdcard 文件夹中 1 个文件未上传：设备不允许把文件放进这个文件夹。（adb: error:", 0),
            0u)
      << WideToUtf8(box.text);
  EXPECT_EQ(box.icon, drive::BoxIcon::Information);
  HWND label = harness::FindLowestLabel(window, kStatus);
  EXPECT_EQ(drive::ReadText(label), kStatusFinishing);
  ASSERT_TRUE(Answer(box, IDOK));
  EXPECT_NE(WaitTutorial(), nullptr);
  EXPECT_EQ(WaitExit(), 0);
  EXPECT_EQ(harness::CountPushedFiles(package), JobPackagePushes());
}

TEST_F(UnattendedJob, AJobThatGetsNoThreadEndsAsAfterAFailure) {
  // A 64-bit program's address space cannot be filled.
  if (sizeof(void*) > 4) GTEST_SKIP() << "only the 32-bit program";
  ASSERT_TRUE(LayOutJobPackage(package));
  // Calls run.Start directly, without the wait for the window in Start(), because the address
  // space must be full before the job begins.
  ASSERT_TRUE(run.Start(package, L" x"));
  const UniqueHandle tarvel(
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, run.id()));
  ASSERT_TRUE(tarvel);
  // The window's message loop runs half a second before the job starts.
  ASSERT_EQ(WaitForInputIdle(tarvel.get(), kWindowWaitMs), 0u);
  drive::MessageBoxInfo box;
  {
    const AddressSpaceFilled full(tarvel.get());
    ASSERT_TRUE(full.filled());
    // The verdict has to appear while the filling is still in place, so the wait belongs inside
    // this block.
    ASSERT_TRUE(run.WaitMessageBox(box, 20000)) << "no verdict";
  }
  // An empty log shows that no adb ran, so the box comes from the job that could not start.
  ASSERT_TRUE(fakeadb::ReadLog(package.stateFolder()).empty()) << "the job started before the address space was full";
  EXPECT_EQ(box.text, kInstallFailed);
  EXPECT_EQ(box.icon, drive::BoxIcon::Information);
  ASSERT_TRUE(Answer(box, IDOK));
  EXPECT_NE(WaitTutorial(), nullptr);
  EXPECT_EQ(WaitExit(), 0);
}

TEST_F(UnattendedJob, ClosingTheWindowDuringTheUploadEndsTheProgram) {
  package.scenario.script = {L"sleep:200"};
  ASSERT_TRUE(LayOutJobPackage(package));
  Start();
  HWND label = harness::FindLowestLabel(window, L"");
  // Waiting for the copying status makes sure the close falls into the upload, which the scripted
  // sleep stretches.
  ASSERT_TRUE(drive::WaitText(label, kStatusCopying, kJobWaitMs));
  EXPECT_EQ(run.CloseAndWait(window, 3000), 0);
  EXPECT_LT(Pushes(), JobPackagePushes());
  // An absence has to be waited out in full, hence the short timeout.
  EXPECT_EQ(WaitTutorial(500), nullptr);  // the job was cut off before its end
}

}  // namespace
