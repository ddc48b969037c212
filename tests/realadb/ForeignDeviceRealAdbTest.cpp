// An emulator on a port of no emulator table ("exotic"), attached only to
// another version's adb server on our server port: Tarvel learns of it from
// that server's device list (read over its socket) and attaches it to its
// own server, with nothing typed.
#include <windows.h>

#include "RealAdbJobs.h"

namespace {

class ForeignDeviceRealAdbTest : public RealAdbJobTest {
 protected:
  ForeignDeviceRealAdbTest() : RealAdbJobTest("exotic") {}
};

TEST_F(ForeignDeviceRealAdbTest, TheUnattendedJobFindsTheEmulatorOnlyTheOtherServerKnew) {
  ExpectUnattendedRunToItsEnd();
  if (HasFatalFailure()) return;
  ExpectDataOnTheDevice();
}

}  // namespace
