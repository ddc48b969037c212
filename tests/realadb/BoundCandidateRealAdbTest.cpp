// Beside another version's server, the first of Tarvel's own server ports is
// bound by a socket that never listens (as a port in a range Windows keeps
// for Hyper-V or Docker cannot be bound): nothing answers there, and still no
// server could start on it. Tarvel's server runs on the next one instead.
#include <windows.h>

#include "RealAdbJobs.h"
#include "bridge/server/AdbServerPort.h"
#include "bridge/server/AdbServerQuery.h"

namespace {

class BoundCandidateRealAdbTest : public RealAdbJobTest {
 protected:
  BoundCandidateRealAdbTest() : RealAdbJobTest("nox") {}
};

TEST_F(BoundCandidateRealAdbTest, TheInstallButtonGoesThroughTheNextOfItsOwnPorts) {
  HWND window = nullptr;
  drive::MessageBoxInfo box;
  InstallUntilBox(window, box);
  if (HasFatalFailure()) return;
  EXPECT_EQ(box.text, harness::kInstallSucceeded);
  // While the program runs, its server is on the second port; the first stays only bound.
  const ServerAnswer second = AskServerVersion(PrivateAdbServerPorts()[1]);
  EXPECT_EQ(second.kind, ServerAnswer::Kind::Adb);
  EXPECT_EQ(second.version, 40);
  EXPECT_EQ(AskServerVersion(PrivateAdbServerPorts()[0]).kind, ServerAnswer::Kind::Nothing);
  ASSERT_TRUE(harness::Answer(box, IDOK));
  ExpectDataOnTheDevice();
  EXPECT_EQ(run.CloseAndWait(window), 0);
  ExpectNoServerOfOursListens();
}

}  // namespace
