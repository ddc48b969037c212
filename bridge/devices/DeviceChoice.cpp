#include "bridge/devices/DeviceChoice.h"

#include "support/qvString.h"

std::wstring AllDevicesRow(size_t count) { return L"全部设备（" + std::to_wstring(count) + L" 台）"; }

std::wstring SelectFromDeviceList(const std::wstring& deviceList, const DevicePicker& pick) {
  const std::vector<std::wstring> serials = SplitLines(deviceList);
  if (serials.size() == 1) {
    return serials[0];
  }
  if (serials.empty()) {
    return std::wstring();
  }
  // No picker was set (a program without windows): nobody can choose, which
  // is answered as a picker closed without a choice.
  if (!pick) {
    return kPickerClosed;
  }
  return pick(serials);
}

std::vector<std::wstring> AcquireFromDeviceLists(const std::function<std::wstring()>& listDevices,
                                                 const std::function<void()>& connect, const DevicePicker& pick) {
  std::wstring list = listDevices();
  std::wstring serial = SelectFromDeviceList(list, pick);
  if (serial.empty()) {
    connect();
    list = listDevices();
    serial = SelectFromDeviceList(list, pick);
  }
  if (serial.empty() || serial == kPickerClosed) return {};
  // Every device the picker showed: the list it was shown.
  if (serial == kAllDevices) return SplitLines(list);
  return {serial};
}
