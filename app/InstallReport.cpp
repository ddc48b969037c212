#include "app/InstallReport.h"

#include <windows.h>

#include "app/FailureReasons.h"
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
  const DeviceRoom room = DeviceRoomFor(serial, data > 0, apk > 0);
  const RoomShortage shortage = FindRoomShortage(apk, data, room.sdcardFree, room.dataFree, room.oneFilesystem);
  if (!shortage.shortOfRoom) return true;
  const std::wstring question = askAbout + StorageQuestion(shortage.needBytes, shortage.freeBytes);
  if (Application.ShowMessage(question, MB_ICONWARNING | MB_OKCANCEL) == IDOK) return true;
  report.lines.push_back(StorageShortLine(shortage.needBytes, shortage.freeBytes));
  return false;
}

std::wstring WaitingDeviceLine() {
  std::vector<std::wstring> states;
  for (const auto& device : ListDeviceStates()) states.push_back(device.state);
  // A phone that another program's adb server holds waits for the user just the same.
  for (const auto& state : OtherServerUsbStates()) states.push_back(state);
  return WaitingDeviceHint(states);
}
