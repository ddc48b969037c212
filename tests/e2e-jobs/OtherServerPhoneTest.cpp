// A phone that only another program's adb server (another version, on the
// user's port) lists, waiting for the user's "allow": Tarvel's own server
// has no device, and both boxes that say so tell the user to tap "allow"
// instead of a bare "no device".
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include "JobPackage.h"
#include "Jobs.h"
#include "tests/fakeadb/ScriptedAdbServer.h"

using namespace harness;

namespace {

constexpr wchar_t kTapAllow[] = L"手机正在等待授权：请在手机上点“允许”（允许USB调试），然后点确定。";

class OtherServerPhone : public ::testing::Test {
 protected:
  OtherServerPhone() : package(L"jobs_" + TestName()) {}
  void SetUp() override {
    ASSERT_TRUE(LayOutJobPackage(package));
    ASSERT_NE(other.port(), 0);
    // Tarvel inherits it: the user's port, where the other server runs.
    SetEnvironmentVariableW(L"ANDROID_ADB_SERVER_PORT", std::to_wstring(other.port()).c_str());
  }
  void TearDown() override { SetEnvironmentVariableW(L"ANDROID_ADB_SERVER_PORT", nullptr); }

  fakeadb::ScriptedAdbServer other{{{"host:version", "0029"}, {"host:devices", "R58M20ABCDE\tunauthorized\n"}}};
  PackageFolder package;
};

}  // namespace

TEST_F(OtherServerPhone, AnUnauthorizedPhoneOfTheOtherServerGetsTheTapAllowHint) {
  InteractiveJob job;
  ASSERT_TRUE(job.Open(package));
  ASSERT_TRUE(job.Press());
  drive::MessageBoxInfo box;
  ASSERT_TRUE(job.run().WaitMessageBox(box, kJobWaitMs));
  EXPECT_EQ(box.text, kConnectFirst + std::wstring(kReasonsFollow) + kTapAllow);
  ASSERT_TRUE(Answer(box, IDOK));
  job.run().End();

  const Verdict verdict = RunUnattended(package);
  ASSERT_TRUE(verdict.ended);
  EXPECT_EQ(verdict.boxText, std::wstring(kRetry) + kReasonsFollow + kTapAllow);
  EXPECT_EQ(other.Asked("host:kill"), 0);
}
