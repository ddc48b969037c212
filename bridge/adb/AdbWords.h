#pragma once
// adb's own words about what went wrong, kept so the user can be told why:
// the line of a failed install or push, and the state of every listed device.
#include <string>
#include <vector>

// What one push or install came to; adbSays holds adb's own line when it
// failed (empty when adb said nothing, or nothing was run).
struct AdbResult {
  bool succeeded = false;
  std::wstring adbSays;
};

// Every device line of "adb devices", ready or not: "SERIAL<TAB>STATE".
struct DeviceState {
  std::wstring serial;
  std::wstring state;  // "device", "unauthorized", "offline", "no permissions ...", ...
};
std::vector<DeviceState> ParseDeviceStates(const std::wstring& output);

// The line that says why an install failed: the one with pm's
// "Failure [...]" (also "adb: failed to install PATH: Failure [...]"), else
// adb's own error line, else the last line that is neither adb's progress
// nor empty.
std::wstring InstallFailureWords(const std::wstring& output);

// The line that says why a push failed: adb's "adb: error: ..." (or any
// other line of adb's own), else the last line that is no progress, else the
// last line.
std::wstring PushFailureWords(const std::wstring& output);
