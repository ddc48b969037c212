#pragma once
// The device choice as plain decisions. adb's device list, the connect
// attempt and the picker window come in as functions, so the rules hold the
// same for the program and for its tests.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The picker's answer when it was closed without a choice.
inline constexpr wchar_t kPickerClosed[] = L"-1";
// The picker's answer for its last row, every listed device. No serial holds
// a TAB (it is the text in front of the first one on adb's line).
inline constexpr wchar_t kAllDevices[] = L"\t";

// The picker's last row: "全部设备（N 台）".
std::wstring AllDevicesRow(size_t count);

// Shows the serials of the ready devices and returns the one the user chose,
// kAllDevices when they chose every one, or kPickerClosed when the picker was
// closed without a choice.
using DevicePicker = std::function<std::wstring(const std::vector<std::wstring>& serials)>;

// From a device list text (one serial per line): its only serial without
// asking anyone, the empty text when it has none, and the picker's answer when
// it has several.
std::wstring SelectFromDeviceList(const std::wstring& deviceList, const DevicePicker& pick);

// A first look; only when it found no ready device, one connect attempt and a
// second look, which shows the picker again if several devices are ready by
// then. The serials chosen, in adb's order: none (no device, or the picker
// closed, which never leads to a connect), one, or every listed one.
std::vector<std::wstring> AcquireFromDeviceLists(const std::function<std::wstring()>& listDevices,
                                                 const std::function<void()>& connect, const DevicePicker& pick);
