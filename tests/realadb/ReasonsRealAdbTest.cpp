// A failed install's reason with Google's adb.exe 1.0.40 beside Tarvel.exe:
// a device without the cmd feature whose pm refuses the game as built for a
// newer Android. adb exits 0 and prints pm's "Failure [...]" among its push
// lines; the box names the cause in plain words with pm's code beside it,
// and the data still arrives.
#include <windows.h>

#include "RealAdbJobs.h"

namespace {

class ReasonsRealAdbTest : public RealAdbJobTest {
 protected:
  ReasonsRealAdbTest() : RealAdbJobTest("old") {}
};

TEST_F(ReasonsRealAdbTest, TheInstallsReasonReachesTheBox) {
  HWND window = nullptr;
  drive::MessageBoxInfo box;
  InstallUntilBox(window, box);
  if (HasFatalFailure()) return;
  EXPECT_EQ(box.icon, drive::BoxIcon::Warning);
  EXPECT_EQ(box.text, harness::kInstallFailed + std::wstring(harness::kReasonsFollow) +
                          L"安装包 游戏 安装包.apk 未装上：设备的安卓版本太旧，不能运行这个游戏。"
                          L"请换用安卓版本更新的模拟器或手机。（INSTALL_FAILED_OLDER_SDK）");
  ASSERT_TRUE(harness::Answer(box, IDOK));
  EXPECT_EQ(run.CloseAndWait(window), 0);
  EXPECT_EQ(NewLogLines(device, "install-failed").size(), 1u);
  ExpectDataOnTheDevice();
}

}  // namespace
