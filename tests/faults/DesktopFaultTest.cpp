// The desktop extraction when the desktop cannot be written: the user must
// not be told that the files are there.
#include <gtest/gtest.h>

#include "FaultPackage.h"

namespace {

// The Linux user may be root, whom file modes do not stop: the immutable flag does.
void Chattr(const wchar_t* flag, const std::string& linuxPath) {
  harness::RunLinux(L"/usr/bin/chattr", std::wstring(flag) + L" " + Utf8ToWide(linuxPath));
}

bool CanCreateFolderIn(const std::wstring& folder) {
  const std::wstring probe = folder + L"\\faults-probe";
  if (!CreateDirectoryW(probe.c_str(), nullptr)) return false;
  RemoveDirectoryW(probe.c_str());
  return true;
}

class UnwritableDesktop : public ::testing::Test {
 protected:
  UnwritableDesktop()
      : package(L"faults_" + harness::TestName()),
        desktop(harness::DesktopFolder()),
        linuxDesktop(harness::UnixPath(desktop)) {}
  ~UnwritableDesktop() override {
    if (!linuxDesktop.empty()) Chattr(L"-i", linuxDesktop);
  }

  harness::PackageFolder package;
  const std::wstring desktop;
  const std::string linuxDesktop;
};

TEST_F(UnwritableDesktop, TheExtractionDoesNotClaimToHaveCopiedAnything) {
  ASSERT_TRUE(faults::LayOutFaultPackage(package, "com.fault.game", faults::SmallData()));
  if (linuxDesktop.empty()) GTEST_SKIP() << "not under Wine";
  Chattr(L"+i", linuxDesktop);
  if (CanCreateFolderIn(desktop)) GTEST_SKIP() << "the desktop cannot be made unwritable here";

  harness::TarvelRun run;
  ASSERT_TRUE(run.Start(package));
  const HWND main = run.WaitWindow(harness::MainCaption());
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(drive::ClickButton(main, harness::kExtractButton));
  drive::MessageBoxInfo box;
  ASSERT_TRUE(run.WaitMessageBox(box, harness::kJobWaitMs)) << "no answer at all";
  EXPECT_NE(box.text, harness::kExtracted) << "nothing was copied, yet the box says it was";
  EXPECT_EQ(box.icon, drive::BoxIcon::Warning);
  drive::AnswerMessageBox(box, box.buttons.size() > 1 ? IDCANCEL : IDOK);
  EXPECT_EQ(run.CloseAndWait(main), 0);
}

}  // namespace
