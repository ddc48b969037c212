// The room on a device through Google's adb.exe 1.0.40: the device's toybox
// df, reached through adb's shell with its path quoted, shows 1000 bytes
// free; the question comes before the first byte, and Cancel sends nothing.
#include <windows.h>

#include "RealAdbJobs.h"

namespace {

class StorageRealAdbTest : public RealAdbJobTest {
 protected:
  StorageRealAdbTest() : RealAdbJobTest("small") {}
};

TEST_F(StorageRealAdbTest, TheQuestionComesBeforeAnyByteAndCancelSendsNothing) {
  HWND window = nullptr;
  drive::MessageBoxInfo box;
  InstallUntilBox(window, box);
  if (HasFatalFailure()) return;
  const std::wstring start = L"设备存储空间不足：需要 ", end = L"，剩余 0.0 MB。是否仍要继续？";
  EXPECT_EQ(box.text.rfind(start, 0), 0u) << WideToUtf8(box.text);
  EXPECT_TRUE(box.text.size() > end.size() && box.text.compare(box.text.size() - end.size(), end.size(), end) == 0)
      << WideToUtf8(box.text);
  EXPECT_FALSE(NewLogLines(device, "df").empty());
  ASSERT_TRUE(harness::Answer(box, IDCANCEL));

  ASSERT_TRUE(run.WaitMessageBox(box, harness::kRealAdbJobWaitMs));
  EXPECT_EQ(box.text.rfind(harness::kInstallFailed + std::wstring(harness::kReasonsFollow) + start, 0), 0u)
      << WideToUtf8(box.text);
  ASSERT_TRUE(harness::Answer(box, IDOK));
  EXPECT_EQ(run.CloseAndWait(window), 0);
  EXPECT_TRUE(NewLogLines(device, "installed").empty());
  EXPECT_TRUE(NewLogLines(device, "install-failed").empty());
  EXPECT_TRUE(DeviceFolderNames(device, harness::ObbTarget(L"")).empty());
  ExpectNothingInterpreted(device);
}

}  // namespace
