// The install jobs when adb, the device or the package misbehave: each run
// must end, tell the truth, and leave the program and the files intact.
#include <gtest/gtest.h>

#include <algorithm>

#include "FaultPackage.h"

using namespace faults;
using namespace harness;

namespace {

const std::wstring kObbId = L"com.fault.game";

class JobFaults : public ::testing::Test {
 protected:
  JobFaults() : package(L"faults_" + TestName()) { package.scenario.devices = {{kSerial}}; }

  void LayOutSmall() { ASSERT_TRUE(LayOutFaultPackage(package, "com.fault.game", SmallData())); }
  void Slow(const wchar_t* verb, int ms) {
    package.scenario.onCommand.push_back({verb, L"sleep:" + std::to_wstring(ms)});
  }
  // Waits until the simulated adb has recorded at least that many pushes.
  bool WaitPushes(int count) {
    for (int i = 0; i < 1500; ++i, Sleep(20)) {
      if (CountPushes(package) >= count) return true;
    }
    return false;
  }

  harness::PackageFolder package;
};

TEST_F(JobFaults, WithoutAdbTheUnattendedRunAsksForADeviceAndEndsOnCancel) {
  LayOutSmall();
  ASSERT_TRUE(DeleteFileW((package.path() + L"adb.exe").c_str()));
  const ULONGLONG start = GetTickCount64();
  const Verdict v = RunUnattended(package);
  ASSERT_TRUE(v.ended);
  EXPECT_FALSE(v.success);
  EXPECT_EQ(v.boxText, kRetry);
  EXPECT_EQ(v.exitCode, 0);
  EXPECT_LT(GetTickCount64() - start, 20000u) << "a missing adb.exe must fail fast";
}

TEST_F(JobFaults, WithoutAdbTheMainWindowShowsNoDeviceAndRefusesTheInstall) {
  LayOutSmall();
  ASSERT_TRUE(DeleteFileW((package.path() + L"adb.exe").c_str()));
  harness::TarvelRun run;
  ASSERT_TRUE(run.Start(package));
  const HWND main = run.WaitWindow(harness::MainCaption());
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(drive::WaitText(harness::FindLowestLabel(main, harness::kStatus), harness::kStatusNoDevice, 5000));
  ASSERT_TRUE(drive::ClickButton(main, harness::kInstallButton));
  drive::MessageBoxInfo box;
  ASSERT_TRUE(run.WaitMessageBox(box));
  EXPECT_EQ(box.text, harness::kConnectFirst);
  drive::AnswerMessageBox(box, IDOK);
  EXPECT_EQ(run.CloseAndWait(main), 0);
}

// adb dies in the middle of a line of its output.
struct CrashCase {
  const wchar_t* verb;
  const wchar_t* partialOutput;
  const wchar_t* expectedBox;
  int expectedPushes;
};

class AdbCrash : public JobFaults, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(AdbCrash, TheRunEndsWithTheTruthAndNoCrashBox) {
  const CrashCase& c = GetParam();
  package.scenario.onCommand = {{c.verb, std::wstring(L"part:") + c.partialOutput}, {c.verb, L"crash"}};
  LayOutSmall();
  const Verdict v = RunUnattended(package);
  ASSERT_TRUE(v.ended) << "the run did not end";
  EXPECT_FALSE(v.success);
  if (c.expectedBox == harness::kInstallFailed) {
    EXPECT_TRUE(IsFailureBox(v.boxText)) << WideToUtf8(v.boxText);
  } else {
    EXPECT_EQ(v.boxText, c.expectedBox);
  }
  EXPECT_EQ(v.exitCode, 0);
  EXPECT_EQ(CountPushes(package), c.expectedPushes) << "every file is still tried";
  EXPECT_FALSE(CrashWindowShown());
}

INSTANTIATE_TEST_SUITE_P(Cases, AdbCrash,
                         ::testing::Values(
                             // A device list cut inside the serial: no device, not half a serial.
                             CrashCase{L"devices", L"List of devices attached\r\nemulator-55", kRetry, 0},
                             // A push summary cut before "bytes in": every push counts as failed.
                             CrashCase{L"push",
                                       L"main.1.com.fault.game.obb: 1 file pushed, 0 skipped. 2.1 MB/s (30000 by",
                                       harness::kInstallFailed, 5}),
                         [](const auto& info) { return WideToUtf8(info.param.verb); });

TEST_F(JobFaults, A100MegabyteDeviceListStillFindsTheDeviceAndUploadsAll) {
  package.scenario.onCommand = {{L"devices", L"mb:100"}};
  LayOutSmall();
  const Verdict v = RunUnattended(package, 120000);
  ASSERT_TRUE(v.ended);
  EXPECT_TRUE(v.success) << v.boxText;
  EXPECT_TRUE(MissingOnDevice(package, SmallData(), kObbId).empty());
}

// adb prints more than the program can hold: the job ends with its verdict.
// Only a 32-bit program meets its limit (2 GB of address space) here; a 64-bit
// one would first take this machine's memory.
class OutputBeyondMemory : public JobFaults {
 protected:
  void SetUp() override {
    DWORD type = 0;
    if (!GetBinaryTypeW(drive::HostPath(TARVEL_EXE).c_str(), &type) || type != SCS_32BIT_BINARY)
      GTEST_SKIP() << "Tarvel.exe is not a 32-bit program: its memory has no limit a test may reach";
    package.scenario.onCommand = {{L"push", L"mb:3000"}};
    LayOutSmall();
  }
};

TEST_F(OutputBeyondMemory, EndsTheInteractiveJobWithItsVerdict) {
  InteractiveJob job;
  ASSERT_TRUE(job.Start(package));
  const Verdict v = job.WaitVerdict(180000);
  ASSERT_TRUE(v.ended) << "the job did not end";
  EXPECT_EQ(v.boxText, harness::kInstallFailed);
  EXPECT_FALSE(CrashWindowShown());
  // Ended by the exception, the job still ended its part of the window's bar
  // (Wine's bar keeps no error state to read): the next job's bar is its own
  // and ends full.
  package.scenario.onCommand.clear();
  package.scenario.Write(package.path() + L"fakeadb.ini");
  ASSERT_TRUE(job.PressInstall());
  const Verdict next = job.WaitVerdict();
  ASSERT_TRUE(next.ended);
  EXPECT_TRUE(next.success) << WideToUtf8(next.boxText);
  const drive::ProgressInfo bar = drive::ReadProgress(drive::FindProgressBar(job.window()));
  EXPECT_EQ(bar.position, bar.maximum);
  EXPECT_EQ(job.run().CloseAndWait(job.window()), 0);
}

TEST_F(OutputBeyondMemory, EndsTheUnattendedRunWithItsVerdictAndItsClose) {
  const Verdict v = RunUnattended(package, 180000);
  ASSERT_TRUE(v.ended) << "the run did not end";
  EXPECT_EQ(v.boxText, harness::kInstallFailed);
  EXPECT_EQ(v.exitCode, 0);
  EXPECT_FALSE(CrashWindowShown());
}

TEST_F(JobFaults, ADeviceThatGoesAwayFailsEveryLaterPushAndTheVerdictSaysSo) {
  package.scenario.vanishAfterPushes = 2;
  LayOutSmall();
  InteractiveJob job;
  ASSERT_TRUE(job.Start(package));
  const Verdict v = job.WaitVerdict();
  ASSERT_TRUE(v.ended) << "the job hung";
  EXPECT_EQ(FailureDetails(v.boxText).rfind(L"sdcard 文件夹中 3 个文件未上传：设备在上传途中断开了。", 0), 0u)
      << WideToUtf8(v.boxText);
  EXPECT_EQ(drive::ReadText(harness::FindLabel(job.window(), harness::kStatusFailed)), harness::kStatusFailed);
  EXPECT_EQ(CountPushes(package), 5) << "every later push is still tried";
  const auto files = SmallData();
  for (size_t i = 0; i < 2; ++i)
    EXPECT_EQ(package.DeviceBytes(kSerial, DeviceTarget(files[i].relative, kObbId)), files[i].bytes);
  EXPECT_EQ(MissingOnDevice(package, files, kObbId).size(), files.size() - 2);
}

TEST_F(JobFaults, AReadOnlyPackageUploadsAllAndWritesNothingIntoIt) {
  // A read-only folder (immutable under Wine) stands in for a CD or a
  // write-protected stick.
  LayOutSmall();
  if (!package.MakeReadOnly()) GTEST_SKIP() << "the package folder cannot be made read-only here";
  const Verdict v = RunUnattended(package);
  ASSERT_TRUE(v.ended);
  EXPECT_TRUE(v.success) << v.boxText;
  EXPECT_TRUE(MissingOnDevice(package, SmallData(), kObbId).empty());
  EXPECT_EQ(ListFolder(package.elsewhere()).size(), 0u) << "something was written into the current folder";
}

TEST_F(JobFaults, TwoJobsAtOnceBothFinishAndBothTellTheTruth) {
  Slow(L"push", 400);
  LayOutSmall();
  InteractiveJob job;
  ASSERT_TRUE(job.Start(package));
  ASSERT_TRUE(WaitPushes(1));
  ASSERT_TRUE(job.PressInstall()) << "the window did not answer while a job ran";
  const Verdict first = job.WaitVerdict();
  const Verdict second = job.WaitVerdict();
  ASSERT_TRUE(first.ended && second.ended);
  EXPECT_TRUE(first.success);
  EXPECT_TRUE(second.success);
  EXPECT_EQ(harness::CountDeviceRuns(package, L"push"), 10);  // each file twice, once by each job
  EXPECT_TRUE(MissingOnDevice(package, SmallData(), kObbId).empty());
  EXPECT_EQ(job.run().CloseAndWait(job.window()), 0);
}

TEST_F(JobFaults, ASecondPresssDeviceSearchDoesNotHoldUpTheRunningJob) {
  // A push run lasts long enough that the first job still has runs to go
  // once the second press has begun its search: few runs carry its files.
  Slow(L"push", 1000);
  LayOutSmall();
  InteractiveJob job;
  ASSERT_TRUE(job.Start(package));
  ASSERT_TRUE(WaitPushes(1));
  // From now on a device list takes six seconds: the second press's search
  // holds the window's thread that long.
  Slow(L"devices", 6000);
  package.scenario.Write(package.path() + L"fakeadb.ini");
  ASSERT_TRUE(job.Press());
  const Verdict first = job.WaitVerdict();
  ASSERT_TRUE(first.ended);
  EXPECT_TRUE(first.success) << WideToUtf8(first.boxText);
  ASSERT_TRUE(job.Confirm()) << "the second press asked nothing after its search";
  const Verdict second = job.WaitVerdict();
  ASSERT_TRUE(second.ended);
  EXPECT_TRUE(second.success) << WideToUtf8(second.boxText);

  // The first job's files went on moving while the second press searched:
  // its push runs (the first half of the log, which is in the order runs
  // ended: the second job began after the first one's box) all ended before
  // the device list that began after its first push.
  const auto verbOf = [](const fakeadb::Run& run) {
    for (const std::wstring& arg : run.argv)
      if (arg == L"devices" || arg == L"push") return arg;
    return std::wstring();
  };
  std::vector<fakeadb::Run> pushes, lists;
  for (const fakeadb::Run& run : package.AdbRuns()) {
    if (verbOf(run) == L"push") pushes.push_back(run);
    if (verbOf(run) == L"devices") lists.push_back(run);
  }
  ASSERT_FALSE(pushes.empty());
  ASSERT_EQ(pushes.size() % 2, 0u) << "both jobs push the same files in the same runs";
  const auto search = std::find_if(lists.begin(), lists.end(),
                                   [&](const fakeadb::Run& list) { return list.startTime > pushes[0].startTime; });
  ASSERT_NE(search, lists.end());
  for (size_t i = 0; i < pushes.size() / 2; ++i)
    EXPECT_LT(pushes[i].endTime, search->endTime) << "the first job's push " << i + 1 << " waited for the search";
}

TEST_F(JobFaults, ClosingTheMainWindowDuringAJobEndsTheProgramCleanly) {
  Slow(L"push", 500);
  LayOutSmall();
  InteractiveJob job;
  ASSERT_TRUE(job.Start(package));
  ASSERT_TRUE(WaitPushes(2));
  EXPECT_EQ(job.run().CloseAndWait(job.window()), 0);
  EXPECT_FALSE(CrashWindowShown());
}

TEST_F(JobFaults, ClosingTheProgressWindowDuringTheJobEndsTheProgramCleanly) {
  Slow(L"push", 500);
  LayOutSmall();
  harness::TarvelRun run;
  ASSERT_TRUE(run.Start(package, L" x"));
  const HWND window = run.WaitWindow(harness::kProgressCaption);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitPushes(2));
  EXPECT_EQ(run.CloseAndWait(window), 0);
  EXPECT_FALSE(CrashWindowShown());
}

}  // namespace
