// Why an install failed, as the player reads it: every kind of failure adb
// reports, through the install button of one running Tarvel, and its line in
// the failure box; a device that waits for the user; a device without room;
// and an update over the game installed on an old device.
#include <gtest/gtest.h>

#include "JobPackage.h"
#include "Jobs.h"

using namespace harness;

namespace {

constexpr wchar_t kObbName[] = L"main.1.com.demo.puzzle.obb";
constexpr long long kMb = 1LL << 20;
// 3.0 MB to send, asked with its margin of 5 %: what the check compared.
constexpr wchar_t kShort[] = L"设备存储空间不足：需要 3.2 MB，剩余 1.0 MB。";
const std::wstring kQuestion = kShort + std::wstring(L"是否仍要继续？");

// 3.0 MB of data to send: an OBB file and one file of the sdcard tree.
std::vector<DataFile> SmallPackage() {
  return {{kObbName, Bytes(3 * kMb - 1024, 'o')}, {L"sdcard\\存档\\第一章.sav", Bytes(1024, 's')}};
}

bool Has(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

class FailureReasonsJob : public ::testing::Test {
 protected:
  FailureReasonsJob() : package(L"jobs_" + TestName()) { package.scenario.devices = {{kSerial}}; }
  void SetUp() override {
    ASSERT_TRUE(LayOut(package, IniText(L"拼图演示", "demo.apk", "com.demo.puzzle"), L"demo.apk", SmallPackage()));
  }
  void WriteScenario() { package.scenario.Write(package.path() + L"fakeadb.ini"); }
  void ExpectEverythingArrived() { EXPECT_TRUE(MissingOnDevice(package, SmallPackage(), L"com.demo.puzzle").empty()); }

  harness::PackageFolder package;
};

// One row per cause: what adb answers (an install failure on a device of
// that Android version, or the OBB push's error), the start of the box's
// line, the plain reason it must name, and adb's words beside it.
struct Row {
  const wchar_t* installFailure;
  int android;
  const wchar_t* pushError;
  const wchar_t* line;
  const wchar_t* reason;
  const wchar_t* adbWords;
};

constexpr wchar_t kApk[] = L"安装包 demo.apk 未装上：";
constexpr wchar_t kObb[] = L"1 个数据包文件未上传：";
constexpr wchar_t kNoRoom[] = L"设备存储空间不足";
constexpr wchar_t kSignature[] = L"签名不同。请先卸载已装的游戏";
constexpr wchar_t kProcessor[] = L"处理器（CPU 架构）";
constexpr wchar_t kDamaged[] = L"安装包已损坏或不完整。请重新下载游戏包。";
constexpr wchar_t kRefused[] = L"请在手机上允许“USB安装”";
constexpr wchar_t kNotLetIn[] = L"设备不允许把文件放进这个文件夹。";
constexpr wchar_t kGone[] = L"设备在上传途中断开了。请重新连接设备";

const Row kRows[] = {
    {L"INSTALL_FAILED_INSUFFICIENT_STORAGE", 10, L"", kApk, kNoRoom, L"（INSTALL_FAILED_INSUFFICIENT_STORAGE）"},
    {L"", 10, L"remote No space left on device", kObb, kNoRoom, L"remote No space left on device）"},
    {L"INSTALL_FAILED_UPDATE_INCOMPATIBLE: Package com.demo.puzzle signatures do not match previously installed "
     L"version; ignoring!",
     10, L"", kApk, kSignature, L"（INSTALL_FAILED_UPDATE_INCOMPATIBLE）"},
    {L"INSTALL_PARSE_FAILED_INCONSISTENT_CERTIFICATES", 6, L"", kApk, kSignature,
     L"（INSTALL_PARSE_FAILED_INCONSISTENT_CERTIFICATES）"},
    {L"INSTALL_FAILED_SHARED_USER_INCOMPATIBLE", 10, L"", kApk, kSignature,
     L"（INSTALL_FAILED_SHARED_USER_INCOMPATIBLE）"},
    {L"INSTALL_FAILED_VERSION_DOWNGRADE", 10, L"", kApk, L"更新版本的这个游戏。请先卸载它，或使用更新的游戏包。",
     L"（INSTALL_FAILED_VERSION_DOWNGRADE）"},
    {L"INSTALL_FAILED_NO_MATCHING_ABIS: Failed to extract native libraries, res=-113", 10, L"", kApk, kProcessor,
     L"（INSTALL_FAILED_NO_MATCHING_ABIS）"},
    {L"INSTALL_FAILED_CPU_ABI_INCOMPATIBLE", 5, L"", kApk, kProcessor, L"（INSTALL_FAILED_CPU_ABI_INCOMPATIBLE）"},
    {L"INSTALL_FAILED_OLDER_SDK", 4, L"", kApk, L"安卓版本太旧", L"（INSTALL_FAILED_OLDER_SDK）"},
    {L"INSTALL_PARSE_FAILED_NOT_APK: Failed to parse /data/app/vmdl1.tmp/base.apk", 10, L"", kApk, kDamaged,
     L"（INSTALL_PARSE_FAILED_NOT_APK）"},
    {L"INSTALL_FAILED_INVALID_APK", 6, L"", kApk, kDamaged, L"（INSTALL_FAILED_INVALID_APK）"},
    {L"INSTALL_FAILED_USER_RESTRICTED: Install canceled by user", 10, L"", kApk, kRefused,
     L"（INSTALL_FAILED_USER_RESTRICTED）"},
    {L"INSTALL_FAILED_VERIFICATION_FAILURE", 10, L"", kApk, kRefused, L"（INSTALL_FAILED_VERIFICATION_FAILURE）"},
    {L"INSTALL_FAILED_ABORTED: User rejected permissions", 10, L"", kApk, kRefused, L"（INSTALL_FAILED_ABORTED）"},
    {L"INSTALL_FAILED_TEST_ONLY: installPackageLI", 10, L"", kApk, L"只供测试", L"（INSTALL_FAILED_TEST_ONLY）"},
    {L"INSTALL_FAILED_MISSING_SHARED_LIBRARY", 6, L"", kApk, L"系统组件", L"（INSTALL_FAILED_MISSING_SHARED_LIBRARY）"},
    {L"INSTALL_FAILED_MISSING_FEATURE", 10, L"", kApk, L"硬件或系统功能", L"（INSTALL_FAILED_MISSING_FEATURE）"},
    {L"INSTALL_FAILED_DEXOPT", 6, L"", kApk, L"整理游戏代码时出错", L"（INSTALL_FAILED_DEXOPT）"},
    {L"", 10, L"remote couldn't create file: Read-only file system", kObb, kNotLetIn, L"Read-only file system）"},
    {L"", 10, L"remote couldn't create file: Permission denied", kObb, kNotLetIn, L"Permission denied）"},
    {L"", 10, L"remote secure_mkdirs failed: Operation not permitted", kObb, kNotLetIn,
     L"remote secure_mkdirs failed: Operation not permitted）"},
    {L"", 10, L"adb: device offline", kObb, kGone, L"（adb: device offline）"},
    {L"", 10, L"adb: device 'emulator-5554' not found", kObb, kGone, L"（adb: device 'emulator-5554' not found）"},
    {L"", 10, L"adb: error: no devices/emulators found", kObb, kGone, L"no devices/emulators found）"},
    // Anything else: adb's own words as printed.
    {L"INSTALL_FAILED_INTERNAL_ERROR", 10, L"", kApk, L"adb 报告：", L"INSTALL_FAILED_INTERNAL_ERROR"},
    {L"", 10, L"remote write failed: Input/output error", kObb, L"adb 报告：adb: error: failed to copy",
     L"remote write failed: Input/output error"},
};

TEST_F(FailureReasonsJob, EachCauseReachesTheBoxInPlainWordsWithAdbsBeside) {
  InteractiveJob job;
  bool started = false;
  for (const Row& row : kRows) {
    SCOPED_TRACE(WideToUtf8(std::wstring(row.installFailure) + row.pushError));
    package.scenario.installFailure = row.installFailure;
    package.scenario.devices[0].android = row.android;
    package.scenario.pushErrors.clear();
    if (*row.pushError) package.scenario.pushErrors = {{kObbName, row.pushError}};
    WriteScenario();
    // One Tarvel for every row: the install button pressed again for each.
    ASSERT_TRUE(started ? job.PressInstall() : job.Start(package));
    started = true;
    const Verdict verdict = job.WaitVerdict();
    ASSERT_TRUE(verdict.ended);
    const std::wstring details = FailureDetails(verdict.boxText);
    EXPECT_EQ(details.rfind(row.line, 0), 0u) << WideToUtf8(verdict.boxText);
    EXPECT_TRUE(Has(details, row.reason)) << WideToUtf8(verdict.boxText);
    EXPECT_TRUE(Has(details, row.adbWords)) << WideToUtf8(verdict.boxText);
    EXPECT_EQ(details.find(L"\r\n"), std::wstring::npos) << "one kind of failure, one line";
  }
}

// A whole box: every kind that failed has its line, in the job's order.
TEST_F(FailureReasonsJob, EveryKindThatFailedHasItsLine) {
  package.scenario.installFailure = L"INSTALL_FAILED_OLDER_SDK";
  package.scenario.pushErrors = {{kObbName, L"remote No space left on device"},
                                 {L"第一章.sav", L"remote couldn't create file: Permission denied"}};
  WriteScenario();
  InteractiveJob job;
  ASSERT_TRUE(job.Start(package));
  drive::MessageBoxInfo box;
  ASSERT_TRUE(job.run().WaitMessageBox(box, kJobWaitMs));
  SaveScreenshot(box.hwnd, L"install-failure-reasons");
  EXPECT_EQ(box.icon, drive::BoxIcon::Warning);
  ASSERT_TRUE(Answer(box, IDOK));
  // adb's lines name the package's own path: their middle is cut, their start and cause kept.
  const auto lines = SplitLines(box.text);
  ASSERT_EQ(lines.size(), 5u) << WideToUtf8(box.text);
  EXPECT_EQ(lines[0], kInstallFailed);
  EXPECT_EQ(lines[1], L"");
  EXPECT_EQ(lines[2],
            L"安装包 demo.apk 未装上：设备的安卓版本太旧，不能运行这个游戏。请换用安卓版本更新的模拟器或手机。"
            L"（INSTALL_FAILED_OLDER_SDK）");
  const struct {
    const wchar_t* start;
    const wchar_t* end;
  } uploads[] = {
      {L"1 个数据包文件未上传：设备存储空间不足。请清理手机或模拟器的存储空间，然后再试一次。（adb: error: failed to "
       L"copy '",
       L"…puzzle/main.1.com.demo.puzzle.obb': remote No space left on device）"},
      {L"sdcard 文件夹中 1 个文件未上传：设备不允许把文件放进这个文件夹。（adb: error: failed to copy '",
       L"…sdcard/存档/第一章.sav': remote couldn't create file: Permission denied）"},
  };
  for (size_t i = 0; i < 2; ++i) {
    const std::wstring& line = lines[3 + i];
    const std::wstring end = uploads[i].end;
    EXPECT_EQ(line.rfind(uploads[i].start, 0), 0u) << WideToUtf8(line);
    EXPECT_TRUE(line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0)
        << WideToUtf8(line);
  }
}

TEST_F(FailureReasonsJob, AFullDeviceIsAskedAboutBeforeAnyByte) {
  package.scenario.devices[0].sdcardFree = kMb;
  WriteScenario();
  for (const int answer : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(answer);
    fakeadb::ClearState(package.stateFolder());
    WriteScenario();
    InteractiveJob job;
    ASSERT_TRUE(job.Start(package));
    drive::MessageBoxInfo box;
    ASSERT_TRUE(job.run().WaitMessageBox(box, kJobWaitMs));
    EXPECT_EQ(box.text, kQuestion);
    EXPECT_EQ(box.caption, kBoxCaption);
    EXPECT_EQ(box.icon, drive::BoxIcon::Warning);
    EXPECT_EQ(box.buttons.size(), 2u);
    if (answer == IDCANCEL) SaveScreenshot(box.hwnd, L"device-storage-question");
    EXPECT_TRUE(DeviceRuns(package).empty()) << "asked before the first byte";
    ASSERT_TRUE(Answer(box, answer));
    const Verdict verdict = job.WaitVerdict();
    if (answer == IDCANCEL) {
      EXPECT_EQ(verdict.boxText, kInstallFailed + std::wstring(kReasonsFollow) + kShort);
      EXPECT_TRUE(DeviceRuns(package).empty()) << "nothing sent after Cancel";
    } else {
      EXPECT_EQ(verdict.boxText, kInstallSucceeded);
      EXPECT_EQ(CountDeviceRuns(package, L"install"), 1);
      ExpectEverythingArrived();
    }
  }
}

TEST_F(FailureReasonsJob, TheUnattendedRunAsksTooAndCancelSendsNothing) {
  package.scenario.devices[0].sdcardFree = kMb;
  package.scenario.devices[0].android = 6;  // toolbox's df
  WriteScenario();
  // RunUnattended answers a box with two buttons with Cancel.
  const Verdict verdict = RunUnattended(package);
  ASSERT_TRUE(verdict.ended);
  EXPECT_EQ(verdict.boxText, kInstallFailed + std::wstring(kReasonsFollow) + kShort);
  EXPECT_EQ(verdict.exitCode, 0);
  EXPECT_TRUE(DeviceRuns(package).empty());
}

// A running emulator writes between two runs of df, so its /sdcard and /data
// (one filesystem) never show the same free bytes in two runs; APK and data
// that fit each alone but not together are still asked about.
TEST_F(FailureReasonsJob, OneFilesystemWhoseTwoDfRunsDifferIsStillOne) {
  ASSERT_TRUE(package.WriteFile(L"demo.apk", Bytes(2 * kMb, 'a')));
  for (const int android : {10, 6}) {
    SCOPED_TRACE(android);
    fakeadb::ClearState(package.stateFolder());
    auto& device = package.scenario.devices[0];
    device.android = android;
    device.sdcardFree = device.dataFree = 4 * kMb;
    device.dfDrift = 4096;
    WriteScenario();
    InteractiveJob job;
    ASSERT_TRUE(job.Start(package));
    drive::MessageBoxInfo box;
    ASSERT_TRUE(job.run().WaitMessageBox(box, kJobWaitMs));
    EXPECT_EQ(box.text, L"设备存储空间不足：需要 5.3 MB，剩余 4.0 MB。是否仍要继续？");
    EXPECT_TRUE(DeviceRuns(package).empty()) << "asked before the first byte";
    ASSERT_TRUE(Answer(box, IDOK));
    EXPECT_EQ(job.WaitVerdict().boxText, kInstallSucceeded);
    ExpectEverythingArrived();
  }
}

// A file on this PC that adb cannot read (held by another program, as an
// antivirus holds one it scans): the box names the file and what to do, and
// does not blame the device.
TEST_F(FailureReasonsJob, AFileHeldOnThisPcIsNamedAndTheDeviceIsNotBlamed) {
  WriteScenario();
  const std::wstring obb = package.path() + kObbName;
  const HANDLE held = CreateFileW(obb.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  InteractiveJob job;
  ASSERT_TRUE(job.Start(package));
  const Verdict verdict = job.WaitVerdict();
  CloseHandle(held);
  ASSERT_TRUE(verdict.ended);
  const std::wstring details = FailureDetails(verdict.boxText);
  EXPECT_EQ(details.rfind(L"1 个数据包文件未上传：电脑上的文件 " + std::wstring(kObbName) + L" 读不出来：", 0), 0u)
      << WideToUtf8(verdict.boxText);
  EXPECT_TRUE(Has(details, L"OneDrive") && Has(details, L"（adb: error: cannot open '")) << WideToUtf8(verdict.boxText);
  EXPECT_FALSE(Has(details, L"设备")) << WideToUtf8(verdict.boxText);
}

// The APK's name is no plain ASCII, so adb gets a copy of it from our own
// temporary folder; when that copy cannot be made, the box names the folder
// and does not send the user to download the package again.
TEST_F(FailureReasonsJob, OurTemporaryCopyFailingNamesTheTemporaryFolder) {
  ASSERT_TRUE(package.WriteIni(IniText(L"拼图演示", Gbk(L"拼图 演示.apk"), "com.demo.puzzle")));
  ASSERT_TRUE(package.WriteFile(L"拼图 演示.apk", "PK\x03\x04 apk"));
  WriteScenario();
  // A temporary folder that is not there (a removed drive, a cleaned profile).
  const std::wstring missing = package.elsewhere() + L"gone\\";
  wchar_t tmp[MAX_PATH] = {}, temp[MAX_PATH] = {};
  const bool hadTmp = GetEnvironmentVariableW(L"TMP", tmp, MAX_PATH) > 0;
  const bool hadTemp = GetEnvironmentVariableW(L"TEMP", temp, MAX_PATH) > 0;
  SetEnvironmentVariableW(L"TMP", missing.c_str());
  SetEnvironmentVariableW(L"TEMP", missing.c_str());
  InteractiveJob job;
  const bool started = job.Start(package);
  SetEnvironmentVariableW(L"TMP", hadTmp ? tmp : nullptr);
  SetEnvironmentVariableW(L"TEMP", hadTemp ? temp : nullptr);
  ASSERT_TRUE(started);
  const Verdict verdict = job.WaitVerdict();
  ASSERT_TRUE(verdict.ended);
  const std::wstring details = FailureDetails(verdict.boxText);
  // A long folder keeps its start and its end.
  EXPECT_EQ(details.rfind(L"安装包 拼图 演示.apk 未装上：无法在临时文件夹 " + missing.substr(0, 20), 0), 0u)
      << WideToUtf8(verdict.boxText);
  EXPECT_TRUE(Has(details, L"\\elsewhere\\gone\\ 中为它建立副本")) << WideToUtf8(verdict.boxText);
  EXPECT_FALSE(Has(details, L"重新下载")) << WideToUtf8(verdict.boxText);
  EXPECT_EQ(CountDeviceRuns(package, L"install"), 0);
  ExpectEverythingArrived();  // the data still went
}

// Room enough, or room that cannot be read: nothing is asked.
TEST_F(FailureReasonsJob, EnoughOrUnknownRoomAsksNothing) {
  for (const long long free : {4 * kMb, -1LL}) {
    SCOPED_TRACE(free);
    fakeadb::ClearState(package.stateFolder());
    package.scenario.devices[0].sdcardFree = free;
    package.scenario.onCommand.clear();
    // Unreadable: the device's sh has no df.
    if (free < 0) package.scenario.onCommand = {{L"shell", L"out:/system/bin/sh: df: not found"}};
    WriteScenario();
    InteractiveJob job;
    ASSERT_TRUE(job.Start(package));
    EXPECT_EQ(job.WaitVerdict().boxText, kInstallSucceeded);
    ExpectEverythingArrived();
  }
}

// A device that waits for the user's tap on "allow", or is offline, is never
// used, and the box that says no device was found names it.
TEST_F(FailureReasonsJob, ADeviceThatWaitsIsNamedInTheNoDeviceBoxes) {
  const std::wstring allow = L"手机正在等待授权：请在手机上点“允许”（允许USB调试），然后点确定。";
  const std::wstring offline = L"设备处于离线状态：请重新插拔数据线，或重启模拟器，然后点确定。";
  const struct {
    const wchar_t* state;
    const wchar_t* otherState;  // of a second device, if any
    std::wstring line;
  } cases[] = {
      {L"unauthorized", nullptr, allow},
      {L"offline", nullptr, offline},
      {L"authorizing", nullptr, allow},
      {L"connecting", nullptr, L"设备正在连接：请稍等几秒，然后点确定。"},
      // Each kind that waits has its own line.
      {L"offline", L"unauthorized", allow + L"\r\n" + offline},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.state));
    fakeadb::ClearState(package.stateFolder());
    package.scenario.devices = {{kSerial, c.state}};
    if (c.otherState) package.scenario.devices.push_back({L"R58M12345", c.otherState});
    WriteScenario();
    InteractiveJob job;
    ASSERT_TRUE(job.Open(package));
    ASSERT_TRUE(job.Press());
    drive::MessageBoxInfo box;
    ASSERT_TRUE(job.run().WaitMessageBox(box, kJobWaitMs));
    EXPECT_EQ(box.text, kConnectFirst + std::wstring(kReasonsFollow) + c.line);
    EXPECT_EQ(box.icon, drive::BoxIcon::Information);
    if (*c.state == L'u') SaveScreenshot(box.hwnd, L"no-device-unauthorized");
    if (c.otherState) SaveScreenshot(box.hwnd, L"no-device-two-waiting");
    ASSERT_TRUE(Answer(box, IDOK));
    job.run().End();

    const Verdict verdict = RunUnattended(package);
    ASSERT_TRUE(verdict.ended);
    EXPECT_EQ(verdict.boxText, std::wstring(kRetry) + kReasonsFollow + c.line);
    EXPECT_TRUE(DeviceRuns(package).empty());
  }
}

// Android 6 and older refuse to install over the installed game unless told
// to replace it: an update still installs, and with today's texts.
TEST_F(FailureReasonsJob, AnUpdateInstallsOverTheGameOnAnOldDevice) {
  package.scenario.devices[0].android = 6;
  package.scenario.devices[0].hasGame = true;
  WriteScenario();
  InteractiveJob job;
  ASSERT_TRUE(job.Start(package));
  EXPECT_EQ(job.WaitVerdict().boxText, kInstallSucceeded);
  EXPECT_EQ(drive::ReadText(harness::FindLabel(job.window(), kStatusSucceeded)), kStatusSucceeded);
  EXPECT_EQ(package.DeviceBytes(kSerial, L"/data/app/demo.apk"), "PK\x03\x04 apk");
  ExpectEverythingArrived();
}

}  // namespace
