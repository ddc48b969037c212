#pragma once
// What adb's printed output means. adb's exit code is not trusted (connect and
// older shells exit 0 on failure); only the text is judged.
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

// adb's push summary ("... (N bytes in T s)"; for an empty file adb 1.0.40
// prints only "LOCAL: 1 file pushed.") is printed also when the copy failed
// and its error line follows, so success also needs no error line.
bool PushSucceeded(const std::wstring& output);

// An install succeeded when adb (or the device's package manager) printed a
// line "Success".
bool InstallSucceeded(const std::wstring& output);
