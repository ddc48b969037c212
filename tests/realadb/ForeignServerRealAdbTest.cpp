// An emulator's own adb server of another version (Debian's adb 1.0.41) runs
// on our server port with the emulator attached, and its client lists the
// devices every half second throughout, as emulators' tools do
// (run_tests.py checks that server is the same process at the end and its
// client never printed "killing"). Tarvel's adb (1.0.40) must leave it alone:
// both jobs go through a server port of Tarvel's own, which attaches the
// same emulator beside it. Nothing here runs adb before Tarvel does.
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

}  // namespace
