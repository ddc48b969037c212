// An emulator's own adb server of another version (Debian's adb 1.0.41) runs
// on our server port with the emulator attached, as when an emulator ships
// its adb. Tarvel's first adb run (1.0.40) replaces that server, which loses
// the attachment; discovery must attach the emulator again and the job
// succeed. Nothing here runs adb before Tarvel does.
#include <windows.h>

#include "RealAdbJobs.h"

namespace {

class ForeignServerRealAdbTest : public RealAdbJobTest {
 protected:
  ForeignServerRealAdbTest() : RealAdbJobTest("nox") {}
};

TEST_F(ForeignServerRealAdbTest, TheFirstRunReplacesTheServerAndTheJobStillFindsTheEmulator) {
  ExpectUnattendedRunToItsEnd();
  if (HasFatalFailure()) return;
  ExpectDataOnTheDevice();
}

}  // namespace
