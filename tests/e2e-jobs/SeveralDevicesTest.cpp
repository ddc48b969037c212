// Several instances of an emulator, all installed in one run: the picker's
// last row, the jobs side by side (each with its own adb runs), the job
// label's line, the one box at the end and a device that fails alone.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "JobPackage.h"
#include "Jobs.h"

using namespace harness;

namespace {

const std::vector<std::wstring> kThree = {L"emulator-5554", L"emulator-5556", L"emulator-5558"};

using Rows = std::vector<std::vector<std::wstring>>;

// When each device's runs began and ended (100 ns units), from the simulated adb's log.
std::map<std::wstring, std::pair<unsigned long long, unsigned long long>> DeviceSpans(const PackageFolder& package) {
  std::map<std::wstring, std::pair<unsigned long long, unsigned long long>> spans;
  for (const auto& run : package.AdbRuns()) {
    if (run.argv.size() < 3 || run.argv[1] != L"-s") continue;
    auto found = spans.find(run.argv[2]);
    if (found == spans.end()) {
      spans[run.argv[2]] = {run.startTime, run.endTime};
    } else {
      found->second.first = std::min(found->second.first, run.startTime);
      found->second.second = std::max(found->second.second, run.endTime);
    }
  }
  return spans;
}

// The most devices whose runs were under way at one moment.
size_t MostAtOnce(const PackageFolder& package) {
  std::vector<std::pair<unsigned long long, int>> edges;
  for (const auto& [serial, span] : DeviceSpans(package)) {
    edges.push_back({span.first, 1});
    edges.push_back({span.second, -1});
  }
  std::sort(edges.begin(), edges.end());  // an end before a start at the same moment
  int now = 0, most = 0;
  for (const auto& edge : edges) most = std::max(most, now += edge.second);
  return static_cast<size_t>(most);
}

// The viewers among these that the run with this process id opened: other
// tests' runs beside this one open windows of the same caption.
std::vector<HWND> OpenedBy(DWORD processId, const std::vector<HWND>& windows) {
  std::map<DWORD, DWORD> parentOf;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot != INVALID_HANDLE_VALUE) {
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
      parentOf[entry.th32ProcessID] = entry.th32ParentProcessID;
    CloseHandle(snapshot);
  }
  std::vector<HWND> opened;
  for (HWND window : windows) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (parentOf.count(owner) && parentOf[owner] == processId) opened.push_back(window);
  }
  return opened;
}

class SeveralDevices : public ::testing::Test {
 protected:
  SeveralDevices() : package(std::wstring(L"jobs_several_") + TestName()) {
    for (const auto& serial : kThree) package.scenario.devices.push_back({serial});
    // Slow enough that the jobs are seen side by side.
    package.scenario.onCommand = {{L"push", L"sleep:60"}};
  }

  void ExpectEveryFileOnEveryDevice(const std::vector<std::wstring>& serials) {
    for (const auto& serial : serials) EXPECT_EQ(JobPackageNotArrived(package, serial), "") << WideToUtf8(serial);
    EXPECT_TRUE(fakeadb::Injections(package.stateFolder()).empty());
  }

  harness::PackageFolder package;
};

TEST_F(SeveralDevices, TheLastRowInstallsOnEveryDeviceAtOnceWithOneBox) {
  ASSERT_TRUE(LayOutJobPackage(package));
  InteractiveJob job;
  ASSERT_TRUE(job.run().Start(package));
  HWND picker = nullptr;
  const HWND list = WaitPickerList(job.run(), 4, &picker);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(drive::ReadListRows(list), (Rows{{kThree[0]}, {kThree[1]}, {kThree[2]}, {AllDevicesRowText(3)}}));
  EXPECT_TRUE(SaveScreenshot(picker, L"device-picker-all"));
  ASSERT_TRUE(drive::PickListRow(list, 3));
  ASSERT_TRUE(job.WaitMainWindow());
  EXPECT_EQ(drive::ReadText(FindLowestLabel(job.window(), kStatus)), kStatusConnectedTo + AllDevicesRowText(3));

  ASSERT_TRUE(job.Press());
  ASSERT_TRUE(PickDeviceRow(job.run(), 4, -1));  // the button chooses again
  ASSERT_TRUE(job.Confirm());
  // The line of the device furthest behind, with how many are done.
  std::wstring line;
  for (int i = 0; i < 1000 && line.empty(); ++i) {
    const std::wstring text = drive::ReadText(JobLabel(job.window()));
    if (text.find(L"/3 台]") != std::wstring::npos && text.find(L"正在上传数据包") != std::wstring::npos) {
      line = text;
      SaveScreenshot(job.window(), L"main-window-several-devices");
    }
    Sleep(10);
  }
  EXPECT_EQ(line.rfind(kStatus, 0), 0u) << WideToUtf8(line);
  EXPECT_NE(line.find(L"请耐心等待...["), std::wstring::npos) << WideToUtf8(line);

  const Verdict verdict = job.WaitVerdict();
  ASSERT_TRUE(verdict.ended);
  EXPECT_EQ(verdict.boxText, kInstallSucceeded);
  EXPECT_EQ(verdict.boxIcon, drive::BoxIcon::Information);
  EXPECT_EQ(verdict.jobStatus, kStatusSucceeded);
  drive::MessageBoxInfo another;
  EXPECT_FALSE(job.run().WaitMessageBox(another, 1500)) << "one box for all: " << WideToUtf8(another.text);
  const drive::ProgressInfo bar = drive::ReadProgress(drive::FindProgressBar(job.window()));
  EXPECT_EQ(bar.position, bar.maximum);

  ExpectEveryFileOnEveryDevice(kThree);
  for (const auto& serial : kThree) {
    int installs = 0, pushes = 0;
    for (const auto& r : DeviceRuns(package)) {
      if (r.serial != serial) continue;
      installs += r.verb == L"install";
      pushes += r.verb == L"push";
    }
    EXPECT_EQ(installs, 1) << WideToUtf8(serial);
    EXPECT_EQ(pushes, JobPackagePushes()) << WideToUtf8(serial);
  }
  EXPECT_EQ(MostAtOnce(package), 3u);
}

// One device that fails (it refuses pushes, goes away, or lacks room and the
// user declines) fails alone: its line in the one box, the others installed.
TEST_F(SeveralDevices, ADeviceThatFailsFailsAloneWithItsLineInTheBox) {
  const struct {
    const char* what;
    void (*arrange)(fakeadb::Device& failing);
    std::wstring line;  // the start of the failing device's line
    bool roomQuestion;
  } cases[] = {
      {"refuses every push", [](fakeadb::Device& d) { d.refusesPushes = true; },
       L"emulator-5556：2 个数据包文件未上传：设备不允许把文件放进这个文件夹。", false},
      {"goes away after one push", [](fakeadb::Device& d) { d.goneAfterPushes = 1; },
       L"emulator-5556：1 个数据包文件未上传：设备在上传途中断开了。", false},
      {"too little room, not gone on with", [](fakeadb::Device& d) { d.sdcardFree = d.dataFree = 1000; },
       L"emulator-5556：设备存储空间不足：需要 ", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    harness::PackageFolder failing(L"jobs_several_failing");
    for (const auto& serial : kThree) failing.scenario.devices.push_back({serial});
    c.arrange(failing.scenario.devices[1]);
    ASSERT_TRUE(LayOutJobPackage(failing));
    InteractiveJob job;
    ASSERT_TRUE(job.run().Start(failing));
    ASSERT_TRUE(PickDeviceRow(job.run(), 4, -1));
    ASSERT_TRUE(job.WaitMainWindow());
    ASSERT_TRUE(job.Press());
    ASSERT_TRUE(PickDeviceRow(job.run(), 4, -1));
    ASSERT_TRUE(job.Confirm());
    if (c.roomQuestion) {
      // The question names its device.
      drive::MessageBoxInfo question;
      ASSERT_TRUE(job.run().WaitMessageBox(question, kJobWaitMs));
      EXPECT_EQ(question.text.rfind(L"emulator-5556：设备存储空间不足：需要 ", 0), 0u) << WideToUtf8(question.text);
      ASSERT_TRUE(Answer(question, IDCANCEL));
    }
    const Verdict verdict = job.WaitVerdict();
    ASSERT_TRUE(verdict.ended);
    EXPECT_EQ(verdict.boxIcon, drive::BoxIcon::Warning);
    EXPECT_EQ(verdict.jobStatus, kStatusFailed);
    const std::wstring details = FailureDetails(verdict.boxText);
    EXPECT_EQ(details.rfind(c.line, 0), 0u) << WideToUtf8(verdict.boxText);
    const std::wstring others = OthersSucceededText(2);
    EXPECT_EQ(details.substr(details.size() - std::min(details.size(), others.size())), others)
        << WideToUtf8(verdict.boxText);
    EXPECT_EQ(std::count(details.begin(), details.end(), L'\n'), 1) << WideToUtf8(verdict.boxText);
    for (const auto& serial : {kThree[0], kThree[2]})
      EXPECT_EQ(JobPackageNotArrived(failing, serial), "") << WideToUtf8(serial);
  }
}

TEST_F(SeveralDevices, ClosingThePickerAtTheButtonStartsNothing) {
  ASSERT_TRUE(LayOutJobPackage(package));
  InteractiveJob job;
  ASSERT_TRUE(job.run().Start(package));
  ASSERT_TRUE(PickDeviceRow(job.run(), 4, 1));
  ASSERT_TRUE(job.WaitMainWindow());
  EXPECT_EQ(drive::ReadText(FindLowestLabel(job.window(), kStatus)), kStatusConnectedTo + kThree[1]);
  ASSERT_TRUE(job.Press());
  HWND picker = nullptr;
  ASSERT_NE(WaitPickerList(job.run(), 4, &picker), nullptr);
  ASSERT_TRUE(drive::CloseWindow(picker));
  const Verdict verdict = job.WaitVerdict();
  EXPECT_EQ(verdict.boxText, kConnectFirst);
  EXPECT_EQ(drive::ReadText(FindLowestLabel(job.window(), kStatus)), kStatusNoDevice);
  EXPECT_TRUE(DeviceRuns(package).empty());
}

// The unattended mode: the same choice, the uploads side by side, the
// tutorial once, and the window gone after the last job. More devices than
// go at once wait for their turn.
TEST_F(SeveralDevices, UnattendedUploadsToEveryDeviceAtMostEightAtOnce) {
  std::vector<std::wstring> ten;
  package.scenario.devices.clear();
  for (int i = 0; i < 10; ++i) {
    ten.push_back(L"emulator-" + std::to_wstring(5554 + 2 * i));
    package.scenario.devices.push_back({ten.back()});
  }
  ASSERT_TRUE(LayOutJobPackage(package));
  TarvelRun run;
  ASSERT_TRUE(run.Start(package, L" x"));
  ASSERT_TRUE(PickDeviceRow(run, 11, -1));
  DWORD code = 1;
  ASSERT_TRUE(drive::WaitProcessExit(run.id(), 2 * kJobWaitMs, code));
  EXPECT_EQ(code, 0u);

  drive::WindowQuery viewer;
  viewer.caption = kTutorialViewer;
  for (DWORD waited = 0; OpenedBy(run.id(), drive::FindTopWindows(viewer)).empty() && waited < kWindowWaitMs;
       waited += 50)
    Sleep(50);
  Sleep(1000);  // a second one would be up by now
  const std::vector<HWND> viewers = OpenedBy(run.id(), drive::FindTopWindows(viewer));
  EXPECT_EQ(viewers.size(), 1u);
  for (HWND v : viewers) drive::CloseWindow(v);

  ExpectEveryFileOnEveryDevice(ten);
  for (const auto& r : DeviceRuns(package)) EXPECT_NE(r.verb, L"install");
  const size_t most = MostAtOnce(package);
  EXPECT_LE(most, 8u);
  EXPECT_GE(most, 2u);
}

// Unattended too, one device failing: its line in the one box (the mode's
// information icon), after the others have their data.
TEST_F(SeveralDevices, UnattendedNamesTheDeviceThatFailedInItsOneBox) {
  package.scenario.devices[2].refusesPushes = true;
  ASSERT_TRUE(LayOutJobPackage(package));
  TarvelRun run;
  ASSERT_TRUE(run.Start(package, L" x"));
  ASSERT_TRUE(PickDeviceRow(run, 4, -1));
  drive::MessageBoxInfo box;
  ASSERT_TRUE(run.WaitMessageBox(box, kJobWaitMs));
  EXPECT_EQ(box.icon, drive::BoxIcon::Information);
  const std::wstring details = FailureDetails(box.text);
  EXPECT_EQ(details.rfind(L"emulator-5558：2 个数据包文件未上传：", 0), 0u) << WideToUtf8(box.text);
  EXPECT_NE(details.find(L"\r\n" + OthersSucceededText(2)), std::wstring::npos) << WideToUtf8(box.text);
  for (const auto& serial : {kThree[0], kThree[1]})
    EXPECT_EQ(JobPackageNotArrived(package, serial), "") << WideToUtf8(serial);
  ASSERT_TRUE(Answer(box, IDOK));
  DWORD code = 1;
  ASSERT_TRUE(drive::WaitProcessExit(run.id(), kJobWaitMs, code));
  EXPECT_EQ(code, 0u);
  drive::WindowQuery viewer;
  viewer.caption = kTutorialViewer;
  EXPECT_NE(drive::WaitTopWindow(viewer, kWindowWaitMs), nullptr);
  for (HWND v : drive::FindTopWindows(viewer)) drive::CloseWindow(v);
  drive::WaitNoTopWindow(viewer, 3000);
}

}  // namespace
