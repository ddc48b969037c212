// Both install jobs end to end with Google's adb.exe beside Tarvel.exe, as in
// a user's package: Tarvel started like a user starts it, its boxes answered,
// and the simulated device's storage checked afterwards. The device ("phone")
// lacks the cmd feature, so adb installs by pushing the APK to
// /data/local/tmp, which a Chinese APK name must survive. Tarvel's adb runs
// reach run_tests.py's server through ANDROID_ADB_SERVER_PORT, inherited.
#include <windows.h>

#include "RealAdbJobs.h"
#include "bridge/UnitAdb.h"

namespace {

class JobsRealAdbTest : public RealAdbJobTest {
 protected:
  JobsRealAdbTest() : RealAdbJobTest("phone") {}
};

TEST_F(JobsRealAdbTest, InstallButtonInstallsTheApkAndUploadsEveryFile) {
  ExpectInstallButtonToSucceed();
  if (HasFatalFailure()) return;

  // pm got the APK's own bytes through adb's push install, under a name
  // adb kept whole, and adb removed its copy from the device.
  const auto installed = NewLogLines(device, "installed");
  ASSERT_EQ(installed.size(), 1u);
  EXPECT_NE(installed[0].find("/data/local/tmp/package.apk"), std::string::npos) << installed[0];
  EXPECT_TRUE(DeviceFileIs(device, L"/data/app/package.apk", GoodApk()));
  EXPECT_TRUE(DeviceFolderNames(device, L"/data/local/tmp").empty());
  ExpectDataOnTheDevice();
}

TEST_F(JobsRealAdbTest, UnattendedRunUploadsTheDataOpensTheTutorialAndEnds) {
  ExpectUnattendedRunToItsEnd();
  if (HasFatalFailure()) return;
  ExpectDataOnTheDevice();
  EXPECT_TRUE(NewLogLines(device, "installed").empty());  // never the APK here
}

}  // namespace
