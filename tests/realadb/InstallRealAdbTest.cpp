// APK installs through Google's adb.exe 1.0.40 on a device without the "cmd"
// feature: adb pushes the APK to /data/local/tmp, runs pm install and
// removes it, and exits 0 whatever pm said; only pm's "Success" tells.
#include <windows.h>

#include "RealAdbFixture.h"
#include "bridge/UnitAdb.h"

namespace {

// "phone" lacks the cmd feature (push to /data/local/tmp, pm install, rm);
// "modern" has it, and adb streams the APK to "cmd package install".
class InstallRealAdbTest : public RealAdbTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    RealAdbTest::SetUp();
    phone = Sim(GetParam());
  }
  SimDevice phone;
};

TEST_P(InstallRealAdbTest, GoodApkInstallsAndNothingStaysBehind) {
  const std::wstring apk = LocalFile(L"game (full) & more.apk", GoodApk());
  EXPECT_EQ(InstallApk(phone.serial, apk), 1);
  EXPECT_EQ(NewLogLines(phone, "installed").size(), 1u);
  EXPECT_TRUE(DeviceFolderNames(phone, L"/data/local/tmp").empty());
  ExpectNothingInterpreted(phone);
}

TEST_P(InstallRealAdbTest, BadApkIsAFailureAlthoughAdbExitsZero) {
  const std::wstring apk = LocalFile(L"broken.apk", "this is no zip");
  EXPECT_EQ(InstallApk(phone.serial, apk), -1);
  EXPECT_EQ(NewLogLines(phone, "install-failed").size(), 1u);
  EXPECT_TRUE(NewLogLines(phone, "installed").empty());
  EXPECT_TRUE(DeviceFolderNames(phone, L"/data/local/tmp").empty());
}

// adb 1.0.40 mangles a non-ASCII APK name when it builds /data/local/tmp/NAME
// (its basename is not UTF-8 aware: "游戏 安装包.apk" became "." and the push
// failed, "游戏 安装.apk" was cut short), so InstallApk hands it an ASCII copy.
TEST_P(InstallRealAdbTest, ChineseApkNamesInstall) {
  for (const wchar_t* name : {L"游戏 安装包.apk", L"游戏 安装.apk"}) {
    SCOPED_TRACE(WideToUtf8(name));
    const size_t before = NewLogLines(phone, "installed").size();
    EXPECT_EQ(InstallApk(phone.serial, LocalFile(name, GoodApk())), 1);
    EXPECT_EQ(NewLogLines(phone, "installed").size(), before + 1);
    EXPECT_TRUE(DeviceFolderNames(phone, L"/data/local/tmp").empty());
  }
  ExpectNothingInterpreted(phone);
}

INSTANTIATE_TEST_SUITE_P(Devices, InstallRealAdbTest, ::testing::Values("phone", "modern"));

}  // namespace
