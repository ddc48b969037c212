#pragma once
// The device choice as plain decisions. adb's device list, the connect
// attempt and the picker window come in as functions, so the rules hold the
// same for the program and for its tests.
#include <functional>
#include <string>
#include <vector>

// The picker's answer when it was closed without a choice.
inline constexpr wchar_t kPickerClosed[] = L"-1";

// Shows the serials of the ready devices and returns the one the user chose,
// or kPickerClosed when the picker was closed without a choice.
using DevicePicker = std::function<std::wstring(const std::vector<std::wstring>& serials)>;

// From a device list text (one serial per line): its only serial without
// asking anyone, the empty text when it has none, and the picker's answer when
// it has several.
std::wstring SelectFromDeviceList(const std::wstring& deviceList, const DevicePicker& pick);

// A first look; only when it found no ready device, one connect attempt and a
// second look, which shows the picker again if several devices are ready by
// then. A closed picker (kPickerClosed) is no device, and never leads to a connect.
std::wstring AcquireFromDeviceLists(const std::function<std::wstring()>& listDevices,
                                    const std::function<void()>& connect, const DevicePicker& pick);
