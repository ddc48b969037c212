#include "bridge/DeviceChoice.h"

#include "support/qvString.h"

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

std::wstring AcquireFromDeviceLists(const std::function<std::wstring()>& listDevices,
                                    const std::function<void()>& connect, const DevicePicker& pick) {
  std::wstring serial = SelectFromDeviceList(listDevices(), pick);
  if (serial.empty()) {
    connect();
    serial = SelectFromDeviceList(listDevices(), pick);
  }
  return serial == kPickerClosed ? std::wstring() : serial;
}
