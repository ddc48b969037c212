// Two emulators at once through Google's adb.exe beside Tarvel.exe: the
// picker's last row, and every file on both, each job with its own adb runs
// through the one server.
#include <windows.h>

#include "Jobs.h"
#include "RealAdbJobs.h"

namespace {

class SeveralDevicesRealAdbTest : public RealAdbJobTest {
 protected:
  SeveralDevicesRealAdbTest() : RealAdbJobTest("first") {}
  void SetUp() override {
    RealAdbJobTest::SetUp();
    second = Sim("second");
    FreshSharedStorage(second);
  }
  SimDevice second;
};

TEST_F(SeveralDevicesRealAdbTest, TheLastRowPutsEveryFileOnBothEmulators) {
  ASSERT_TRUE(run.Start(package));
  ASSERT_TRUE(harness::PickDeviceRow(run, 3, -1, 30000));  // the window's own connection at start
  const HWND window = run.WaitWindow(harness::MainCaption(), 30000);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(drive::ClickButton(window, harness::kInstallButton));
  ASSERT_TRUE(harness::PickDeviceRow(run, 3, -1, 30000));
  drive::MessageBoxInfo box;
  ASSERT_TRUE(run.WaitMessageBox(box, 30000));
  ASSERT_EQ(box.text, harness::kConfirmInstall);
  ASSERT_TRUE(harness::Answer(box, IDOK));
  ASSERT_TRUE(run.WaitMessageBox(box, harness::kRealAdbJobWaitMs));
  EXPECT_EQ(box.text, harness::kInstallSucceeded);
  ASSERT_TRUE(harness::Answer(box, IDOK));
  EXPECT_EQ(run.CloseAndWait(window), 0);

  for (const SimDevice* each : {&device, &second}) {
    SCOPED_TRACE(WideToUtf8(each->serial));
    device = *each;
    ExpectDataOnTheDevice();
    EXPECT_EQ(NewLogLines(device, "installed").size(), 1u);
  }
}

}  // namespace
