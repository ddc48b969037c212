// The job's progress bar in both windows, watched from outside while the job
// runs: it moves by bytes (adb 1.0.40's percent lines, else file by file),
// never goes back, is full after a good job and stops short after a failed push.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "JobPackage.h"
#include "Jobs.h"
#include "TestData.h"

using namespace harness;

namespace {

constexpr size_t kMiB = 1 << 20;

// What a user would see of the bar while the job runs: every position it
// showed, in order, and where it stood when the job's last word came (the
// verdict box, or the unattended window going away).
struct BarWatch {
  std::vector<int> positions;
  int maximum = -1;
  int atEnd = -1;
  bool ended = false;
  std::wstring boxText;

  std::set<int> Inside() const {
    std::set<int> inside;
    for (int p : positions)
      if (p > 0 && p < maximum) inside.insert(p);
    return inside;
  }
  bool NeverBack() const { return std::is_sorted(positions.begin(), positions.end()); }
};

struct Mode {
  bool unattended;
  const char* name;
};

class ProgressBar : public ::testing::TestWithParam<Mode> {
 protected:
  ProgressBar() : package(std::wstring(L"progress_") + TestName()) {
    package.scenario.devices = {{kSerial}};
    package.scenario.progressLines = true;
  }
  // The unattended job ends by opening the tutorial: its viewer comes a moment
  // after the window has gone, and must not outlive the test (another test
  // would take it for its own).
  ~ProgressBar() override {
    drive::WindowQuery query;
    query.caption = kTutorialViewer;
    if (viewerComing) drive::WaitTopWindow(query, kWindowWaitMs);
    for (HWND viewer : drive::FindTopWindows(query)) drive::CloseWindow(viewer);
    drive::WaitNoTopWindow(query, kWindowWaitMs);
  }

  bool unattended() const { return GetParam().unattended; }

  // The package: the description (OBB id com.demo.progress), the APK, the
  // files, and a tutorial so the unattended window stays a moment at its end.
  bool LayOutFiles(const std::vector<DataFile>& files) {
    std::vector<DataFile> all = files;
    all.push_back({kTutorial, Gbk(L"1. 打开游戏。\r\n")});
    std::string apk;
    const bool ok = LayOut(package, IniText(L"进度演示", "demo.apk", "com.demo.progress"), L"demo.apk", all) &&
                    package.ReadFile(L"demo.apk", apk);
    apkSize = apk.size();
    return ok;
  }

  // Bytes the job carries: the APK only in the interactive job.
  size_t Carried(size_t dataBytes) const { return dataBytes + CarriedApk(); }
  size_t CarriedApk() const { return unattended() ? 0 : apkSize; }

  // Starts the job and follows its bar to the job's end.
  BarWatch Watch() {
    BarWatch watch;
    const std::wstring caption = unattended() ? std::wstring(kProgressCaption) : MainCaption();
    TarvelRun& run = job.run();
    if (!run.Start(package, unattended() ? L" x" : L"")) return watch;
    const HWND window = run.WaitWindow(caption);
    if (!window) return watch;
    const HWND bar = drive::FindProgressBar(window);
    if (!bar) return watch;
    // The interactive job: the button pressed and the question confirmed.
    if (!unattended() && !(job.WaitMainWindow() && job.PressInstall())) return watch;
    const ULONGLONG end = GetTickCount64() + kJobWaitMs;
    while (GetTickCount64() < end) {
      const drive::ProgressInfo info = drive::ReadProgress(bar);
      if (info.position < 0 || info.maximum < 0) {  // the unattended window has gone: the job is over
        watch.ended = unattended();
        viewerComing = unattended();
        break;
      }
      watch.maximum = info.maximum;
      if (watch.positions.empty() || watch.positions.back() != info.position) watch.positions.push_back(info.position);
      watch.atEnd = info.position;
      drive::MessageBoxInfo box;
      if (drive::WaitMessageBox(run.id(), 0, box)) {
        // The verdict: the bar as it stands now is where the job left it.
        watch.atEnd = drive::ReadProgress(bar).position;
        watch.boxText = box.text;
        watch.ended = true;
        Answer(box, IDOK);
        if (!unattended()) break;
      }
      Sleep(10);
    }
    return watch;
  }

  PackageFolder package;
  InteractiveJob job;  // its run() serves the unattended start too
  size_t apkSize = 0;
  bool viewerComing = false;
};

TEST_P(ProgressBar, RisesDuringOneBigObbAndEndsFull) {
  // 3 MiB at 1 MiB/s: adb reports 48 chunks over three seconds.
  package.scenario.pushRate = kMiB;
  ASSERT_TRUE(LayOutFiles({{L"main.1.com.demo.progress.obb", Bytes(3 * kMiB, 'm')}}));
  const BarWatch watch = Watch();
  ASSERT_TRUE(watch.ended);
  EXPECT_EQ(watch.boxText, unattended() ? L"" : kInstallSucceeded);
  EXPECT_GT(watch.maximum, 0);
  EXPECT_GE(watch.Inside().size(), 3u) << "the bar did not move while the one file travelled";
  EXPECT_TRUE(watch.NeverBack());
  EXPECT_EQ(watch.atEnd, watch.maximum);
}

TEST_P(ProgressBar, RisesWithManySmallFiles) {
  package.scenario.progressLines = false;
  // The files of the folder go in one run: each takes a moment, as on a
  // real device, so that the bar has files to rise with as the run goes.
  package.scenario.pushRate = 128 * 1024;
  std::vector<DataFile> files;
  for (int i = 0; i < 30; ++i) files.push_back({L"sdcard\\存档\\" + std::to_wstring(i) + L".sav", Bytes(4096, 's')});
  ASSERT_TRUE(LayOutFiles(files));
  const BarWatch watch = Watch();
  ASSERT_TRUE(watch.ended);
  EXPECT_GE(watch.Inside().size(), 3u);
  EXPECT_TRUE(watch.NeverBack());
  EXPECT_EQ(watch.atEnd, watch.maximum);
}

TEST_P(ProgressBar, AFailedPushStopsItShort) {
  // The first OBB is refused by the device, the second arrives: half way.
  package.scenario.failingPushes = {L"main.1.com.demo.progress.obb"};
  ASSERT_TRUE(LayOutFiles(
      {{L"main.1.com.demo.progress.obb", Bytes(kMiB, 'm')}, {L"patch.1.com.demo.progress.obb", Bytes(kMiB, 'p')}}));
  const BarWatch watch = Watch();
  ASSERT_TRUE(watch.ended);
  EXPECT_TRUE(harness::IsFailureBox(watch.boxText)) << WideToUtf8(watch.boxText);
  EXPECT_GT(watch.atEnd, 0);
  EXPECT_LT(watch.atEnd, watch.maximum);
  EXPECT_NEAR(watch.atEnd, watch.maximum / 2, watch.maximum / 50);
  EXPECT_TRUE(watch.NeverBack());
}

TEST_P(ProgressBar, WithoutProgressLinesMovesFileByFile) {
  // adb 1.0.41 and later print only the summary into a pipe.
  package.scenario.progressLines = false;
  package.scenario.pushRate = 4 * kMiB;
  const std::vector<size_t> sizes = {kMiB, 2 * kMiB, kMiB};
  ASSERT_TRUE(LayOutFiles(
      {{L"a.obb", Bytes(sizes[0], 'a')}, {L"b.obb", Bytes(sizes[1], 'b')}, {L"c.obb", Bytes(sizes[2], 'c')}}));
  const BarWatch watch = Watch();
  ASSERT_TRUE(watch.ended);
  ASSERT_GT(watch.maximum, 0);
  EXPECT_EQ(watch.atEnd, watch.maximum);
  // Every position shown is the end of a file (the listing's order may be any).
  const size_t total = Carried(sizes[0] + sizes[1] + sizes[2]);
  std::set<int> ends = {0};
  for (int taken = 1; taken < 8; ++taken) {
    size_t bytes = CarriedApk();
    for (size_t i = 0; i < sizes.size(); ++i)
      if (taken & (1 << i)) bytes += sizes[i];
    ends.insert(static_cast<int>(bytes * static_cast<size_t>(watch.maximum) / total));
  }
  ends.insert(static_cast<int>(CarriedApk() * static_cast<size_t>(watch.maximum) / total));
  for (int p : watch.positions) EXPECT_EQ(ends.count(p), 1u) << p << " is no file's end";
  EXPECT_GE(watch.Inside().size(), 1u);
}

// Two jobs at once in the main window (a second press while the first
// uploads): one bar for the bytes of both. Once both run it only rises, it is
// not full when the first job's verdict comes, and full after the second's.
TEST(TwoJobsProgress, OneBarCountsTheBytesOfBoth) {
  PackageFolder package(L"progress_two_jobs");
  package.scenario.devices = {{kSerial}};
  // Many files, each a while on its way: the second job, a few files behind,
  // never pushes the file the first one is writing (the simulated device
  // would refuse it). Non-ASCII names, so that each file is a run of its own.
  package.scenario.onCommand = {{L"push", L"sleep:150"}};
  std::vector<DataFile> files;
  for (int i = 0; i < 24; ++i)
    files.push_back({L"sdcard\\存档\\第" + std::to_wstring(i) + L"个.sav", Bytes(8192, 's')});
  ASSERT_TRUE(LayOut(package, IniText(L"进度演示", "demo.apk", "com.demo.progress"), L"demo.apk", files));
  const auto waitInstalls = [&](int count) {
    for (int i = 0; i < 1500 && CountDeviceRuns(package, L"install") < count; ++i) Sleep(10);
    return CountDeviceRuns(package, L"install") >= count;
  };
  InteractiveJob job;
  ASSERT_TRUE(job.Start(package));
  const HWND bar = drive::FindProgressBar(job.window());
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(waitInstalls(1));  // the first job's APK is in, its files travel
  ASSERT_TRUE(job.PressInstall());
  ASSERT_TRUE(waitInstalls(2));  // the second job has joined the bar

  std::vector<int> positions;
  std::vector<int> atVerdicts;
  const ULONGLONG end = GetTickCount64() + kJobWaitMs;
  while (atVerdicts.size() < 2 && GetTickCount64() < end) {
    const int position = drive::ReadProgress(bar).position;
    if (positions.empty() || positions.back() != position) positions.push_back(position);
    drive::MessageBoxInfo box;
    if (job.run().WaitMessageBox(box, 0)) {
      EXPECT_EQ(box.text, kInstallSucceeded);
      atVerdicts.push_back(drive::ReadProgress(bar).position);
      Answer(box, IDOK);
    }
    Sleep(10);
  }
  ASSERT_EQ(atVerdicts.size(), 2u);
  const int maximum = drive::ReadProgress(bar).maximum;
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << "the two jobs' positions took turns";
  EXPECT_LT(atVerdicts[0], maximum) << "full while the second job still ran";
  EXPECT_GT(atVerdicts[0], maximum / 2);
  EXPECT_EQ(atVerdicts[1], maximum);
}

INSTANTIATE_TEST_SUITE_P(BothWindows, ProgressBar,
                         ::testing::Values(Mode{false, "MainWindow"}, Mode{true, "ProgressWindow"}),
                         [](const ::testing::TestParamInfo<Mode>& info) { return std::string(info.param.name); });

}  // namespace
