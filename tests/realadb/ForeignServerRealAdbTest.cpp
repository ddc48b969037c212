// An emulator's own adb server of another version (Debian's adb 1.0.41) runs
// on our server port with the emulator attached, and its client lists the
// devices every half second throughout, as emulators' tools do
// (run_tests.py checks that server is the same process at the end and its
// client never printed "killing"). Tarvel's adb (1.0.40) must leave it alone:
// both jobs go through a server port of Tarvel's own, which attaches the
// same emulator beside it, and which the last instance of Tarvel ends.
// Nothing here runs adb before Tarvel does.
#include <windows.h>

#include "RealAdbJobs.h"

namespace {

class ForeignServerRealAdbTest : public RealAdbJobTest {
 protected:
  ForeignServerRealAdbTest() : RealAdbJobTest("nox") {}
};

TEST_F(ForeignServerRealAdbTest, TheUnattendedJobUploadsEveryFileBesideTheOtherServer) {
  ExpectUnattendedRunToItsEnd();
  if (HasFatalFailure()) return;
  ExpectDataOnTheDevice();
}

TEST_F(ForeignServerRealAdbTest, TheInstallButtonInstallsAndUploadsBesideTheOtherServer) {
  ExpectInstallButtonToSucceed();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(DeviceFileIs(device, L"/data/app/package.apk", GoodApk()));
  ExpectDataOnTheDevice();
}

// Two instances on Tarvel's own server: the first ends while the second's
// job runs, and leaves the server to it; the second ends it at its own end.
TEST_F(ForeignServerRealAdbTest, TheSecondInstancesJobCompletesAfterTheFirstEnds) {
  harness::TarvelRun first;
  ASSERT_TRUE(first.Start(package));
  HWND firstWindow = first.WaitWindow(harness::MainCaption(), 30000);
  ASSERT_NE(firstWindow, nullptr);
  HWND window = StartTheInstall();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(first.CloseAndWait(firstWindow), 0);
  drive::MessageBoxInfo box;
  EXPECT_FALSE(run.WaitMessageBox(box, 0)) << "the second's job had ended before the first did";
  ASSERT_TRUE(run.WaitMessageBox(box, harness::kRealAdbJobWaitMs));
  EXPECT_EQ(box.text, harness::kInstallSucceeded);
  ASSERT_TRUE(harness::Answer(box, IDOK));
  ExpectDataOnTheDevice();
  EXPECT_EQ(run.CloseAndWait(window), 0);
  ExpectNoServerOfOursListens();
}

}  // namespace
