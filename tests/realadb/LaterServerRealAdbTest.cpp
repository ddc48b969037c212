// The order most users meet: Tarvel is opened first (its adb 1.0.40 runs,
// and with nothing on the server port starts its server there, as adb
// would), then the emulator starts with its own adb server of another version
// (Debian's adb 1.0.41, which ends ours) and its client polling every half
// second; then the user presses the install button, or OK in the retry box.
// Tarvel must move beside that server, not fight it: run_tests.py checks that
// it stays the same process to the end and its client never prints "killing".
// Each test runs in a setting of its own (run_tests.py --later).
#include <windows.h>

#include "RealAdbJobs.h"

namespace {

class LaterServerRealAdbTest : public RealAdbJobTest {
 protected:
  LaterServerRealAdbTest() : RealAdbJobTest("nox") {}
};

TEST_F(LaterServerRealAdbTest, TheInstallButtonAfterTheEmulatorStarted) {
  ASSERT_TRUE(run.Start(package));
  HWND window = run.WaitWindow(harness::MainCaption(), 30000);
  ASSERT_NE(window, nullptr);
  // Its first search, before the window showed, found nothing.
  EXPECT_NE(harness::FindLabel(window, L"状态:当前没有连接任何设备"), nullptr);
  ASSERT_TRUE(StartTheEmulatorNow());

  ASSERT_TRUE(drive::ClickButton(window, harness::kInstallButton));
  drive::MessageBoxInfo box;
  ASSERT_TRUE(run.WaitMessageBox(box, 30000));
  ASSERT_EQ(box.text, harness::kConfirmInstall);
  ASSERT_TRUE(harness::Answer(box, IDOK));
  ASSERT_TRUE(run.WaitMessageBox(box, harness::kRealAdbJobWaitMs));
  EXPECT_EQ(box.text, harness::kInstallSucceeded);
  ASSERT_TRUE(harness::Answer(box, IDOK));
  EXPECT_TRUE(DeviceFileIs(device, L"/data/app/package.apk", GoodApk()));
  ExpectDataOnTheDevice();
  EXPECT_EQ(run.CloseAndWait(window), 0);
  ExpectNoServerOfOursListens();
}

TEST_F(LaterServerRealAdbTest, TheUnattendedRetryAfterTheEmulatorStarted) {
  ASSERT_TRUE(run.Start(package, L" x"));
  ASSERT_NE(run.WaitWindow(harness::kProgressCaption, 30000), nullptr);
  drive::MessageBoxInfo box;
  ASSERT_TRUE(run.WaitMessageBox(box, harness::kRealAdbJobWaitMs));
  ASSERT_EQ(box.text.compare(0, std::wstring(harness::kRetry).size(), harness::kRetry), 0) << WideToUtf8(box.text);
  ASSERT_TRUE(StartTheEmulatorNow());
  ASSERT_TRUE(harness::Answer(box, IDOK));
  FollowUnattendedRunToItsEnd();
  if (HasFatalFailure()) return;
  ExpectDataOnTheDevice();
  ExpectNoServerOfOursListens();
}

}  // namespace
