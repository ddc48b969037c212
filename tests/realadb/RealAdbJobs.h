#pragma once
// Tarvel.exe with Google's adb.exe beside it, as in a user's package, against
// one simulated device: the job tests' package, the device's storage made new
// for each test, and what the jobs must leave on the device.
#include <windows.h>

#include "JobPackage.h"
#include "RealAdbFixture.h"

class RealAdbJobTest : public RealAdbTest {
 protected:
  // The simulated device run_tests.py started as simName.
  explicit RealAdbJobTest(const char* simName);
  // The package in a folder of that name below the test's work folder.
  RealAdbJobTest(const char* simName, const std::wstring& packageName);
  ~RealAdbJobTest() override { CloseTutorial(); }

  void SetUp() override;
  // Shared storage as a new phone has it, so what a test finds there is its own job's.
  static void FreshSharedStorage(const SimDevice& device);

  // The job tests' package (OBB files, a tree with Chinese, hidden and
  // hostile names, empty folders, the tutorial), with a real APK under a
  // Chinese name and Google's adb.exe and its DLLs in place of the simulated adb.
  bool LayOutWithRealAdb();
  // Every OBB file and tree file arrived byte for byte, and nothing was
  // interpreted by the device's sh.
  void ExpectDataOnTheDevice();
  // Starts Tarvel, presses the install button and confirms: the main window, or nullptr.
  HWND StartTheInstall();
  // StartTheInstall, then the job's next box; window is the main window.
  void InstallUntilBox(HWND& window, drive::MessageBoxInfo& box);
  // Starts Tarvel unattended and follows it to its end: no box on the way,
  // the tutorial at the end, exit code 0.
  void ExpectUnattendedRunToItsEnd();
  // The same from a run already started (or past its retry box).
  void FollowUnattendedRunToItsEnd();
  // Starts Tarvel's main window, presses the install button, confirms, and
  // expects the success box; then closes the window (exit code 0).
  void ExpectInstallButtonToSucceed();

  // The emulator and its own adb server start now (run_tests.py --later); true once they run.
  bool StartTheEmulatorNow();
  // No adb server listens on any of Tarvel's own ports (waiting a few
  // seconds for a kill-server under way): the last instance ended its own.
  void ExpectNoServerOfOursListens();

  HWND WaitTutorial(DWORD timeoutMs);
  void CloseTutorial();

  const char* simName;
  SimDevice device;
  harness::PackageFolder package;
  harness::TarvelRun run;
};
