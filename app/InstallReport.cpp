#include "app/InstallReport.h"

#include <windows.h>

#include "app/FailureReasons.h"
#include "bridge/AdbServer.h"
#include "bridge/UnitAdb.h"
#include "platform/Application.h"

void InstallReport::AddUploadFailures(int obbFailures, const std::wstring& obbSays, int treeFailures,
                                      const std::wstring& treeSays) {
  if (obbFailures > 0) lines.push_back(ObbFailureLine(obbFailures, obbSays));
  if (treeFailures > 0) lines.push_back(TreeFailureLine(treeFailures, treeSays));
}

bool RoomOnDeviceOrAsk(const std::wstring& serial, const UploadSize& size, InstallReport& report,
                       const std::wstring& askAbout) {
  const long long data = static_cast<long long>(size.dataBytes);
  const long long apk = static_cast<long long>(size.apkBytes);
  const long long sdcardFree = data > 0 ? DeviceFreeBytes(serial, L"/sdcard") : -1;
  const long long dataFree = apk > 0 ? DeviceFreeBytes(serial, L"/data") : -1;
  long long need = 0, free = -1;
  if (sdcardFree >= 0 && sdcardFree == dataFree) {
    // Shared storage on the data partition (an emulated sdcard): both go there.
    need = data + apk;
    free = sdcardFree;
  } else if (TooLittleRoom(apk, dataFree)) {
    need = apk;
    free = dataFree;
  } else {
    need = data;
    free = sdcardFree;
  }
  if (!TooLittleRoom(need, free)) return true;
  if (Application.ShowMessage(askAbout + StorageQuestion(need, free), MB_ICONWARNING | MB_OKCANCEL) == IDOK)
    return true;
  report.lines.push_back(StorageShortLine(need, free));
  return false;
}

std::wstring WaitingDeviceLine() {
  std::vector<std::wstring> states;
  for (const auto& device : ListDeviceStates()) states.push_back(device.state);
  // A phone that another program's adb server holds waits for the user just the same.
  for (const auto& state : OtherServerUsbStates()) states.push_back(state);
  return WaitingDeviceHint(states);
}
