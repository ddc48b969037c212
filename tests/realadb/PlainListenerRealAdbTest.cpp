// Our server port is held by a program that accepts connections and never
// answers (not adb): Tarvel must neither hang on it nor fail, but run its
// adb on a server port of its own and find the emulator ("nox") there.
#include <windows.h>

#include "RealAdbJobs.h"

namespace {

class PlainListenerRealAdbTest : public RealAdbJobTest {
 protected:
  PlainListenerRealAdbTest() : RealAdbJobTest("nox") {}
};

TEST_F(PlainListenerRealAdbTest, TheUnattendedJobSucceedsThroughAPortOfItsOwn) {
  ExpectUnattendedRunToItsEnd();
  if (HasFatalFailure()) return;
  ExpectDataOnTheDevice();
}

}  // namespace
