// Google's adb.exe and an emulator that listens on its own well-known port
// ("nox", outside the 5555-5585 that adb's server scans by itself) and is not
// attached: Tarvel finds it with nothing typed. Each test starts with the
// emulator detached, so it is the test's own run that attaches it.
#include <windows.h>

#include "RealAdbJobs.h"
#include "bridge/UnitAdb.h"

namespace {

class DiscoveryRealAdbTest : public RealAdbJobTest {
 protected:
  DiscoveryRealAdbTest() : RealAdbJobTest("nox") {}
  void SetUp() override {
    RealAdbJobTest::SetUp();
    if (HasFatalFailure()) return;
    RunAdb(L"adb disconnect " + device.serial);
    ASSERT_EQ(ListDevices(), L"") << "the emulator is still attached";
  }
};

TEST_F(DiscoveryRealAdbTest, TheMainWindowFindsTheEmulator) {
  ASSERT_TRUE(run.Start(package));
  const HWND window = run.WaitWindow(harness::MainCaption(), 30000);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(drive::ReadText(harness::FindLowestLabel(window, harness::kStatus)),
            harness::kStatusConnectedTo + device.serial);
  EXPECT_EQ(run.CloseAndWait(window), 0);
  EXPECT_EQ(ListDevices(), device.serial + L"\r\n");
}

TEST_F(DiscoveryRealAdbTest, TheUnattendedJobUploadsToTheEmulatorByteForByte) {
  ExpectUnattendedRunToItsEnd();
  if (HasFatalFailure()) return;
  ExpectDataOnTheDevice();
}

}  // namespace
