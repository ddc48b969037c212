#pragma once
// What "adb devices" printed: the devices it lists and their states.
#include <string>
#include <vector>

// The serials of the ready devices of "adb devices", in adb's order: lines
// "SERIAL<TAB>device" with a non-empty serial, trailing CRs ignored. The
// heading, the daemon's lines, blank lines and devices in any other state are
// not devices.
std::vector<std::wstring> ParseDeviceList(const std::wstring& output);

// Every serial of "adb devices", whatever its state ("SERIAL<TAB>STATE"
// lines with a non-empty serial), in adb's order.
std::vector<std::wstring> ParseListedSerials(const std::wstring& output);

// Every device line of "adb devices", ready or not: "SERIAL<TAB>STATE".
struct DeviceState {
  std::wstring serial;
  std::wstring state;  // "device", "unauthorized", "offline", "no permissions ...", ...
};
std::vector<DeviceState> ParseDeviceStates(const std::wstring& output);
