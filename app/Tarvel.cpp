// Tarvel: no argument opens the main window, any argument the progress window.
#include <windows.h>

#include "app/ArchiveStart.h"
#include "app/ArgumentCount.h"
#include "app/UnitMainApk.h"
#include "app/UnitState.h"
#include "bridge/UnitAdb.h"
#include "bridge/UnitSelectDrive.h"
#include "platform/Application.h"
#include "platform/SystemLibraries.h"

namespace {

// The window is gone by then; a kill-server that hangs is left behind.
constexpr unsigned kEndServersWaitMs = 5000;

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  RestrictDllSearch();
  RemoveLeftoverApkCopies();
  // AdbPath is already set: the bridge sets it when its module starts. The
  // picker goes in before any window or worker can ask for a device.
  SetDevicePicker(PickDevice);
  Application.Initialize();
  Application.MainFormOnTaskBar = true;
  // Only the program came out of the archive: nothing it could install is
  // beside it, in either mode.
  if (StartedInsideArchive()) {
    Application.ShowMessage(kUnpackWholePackage, MB_ICONWARNING | MB_OK);
    ExitProcess(0);
  }
  if (CountArguments(GetCommandLineW()) <= 0) {
    Application.CreateForm<TfrmMainApk>();
  } else {
    Application.CreateForm<TfrmState>();
  }
  Application.Run();
  // Our adb server on a private port would go on claiming USB phones; it is
  // ended when no other instance uses it, within a bounded wait.
  EndOurAdbServers(kEndServersWaitMs);
  // A job may still run on its worker: end here, without waiting for it and
  // without tearing down objects it may be using.
  ExitProcess(0);
}
