#pragma once
// How one run of "adb push L1 L2 ... FOLDER/" names its local files.
// adb.exe takes each device name from its C runtime's basename(), which reads
// adb's UTF-8 path in the ANSI code page: past a non-ASCII character in the
// path, byte and character counts differ, and the name lands on the device
// cut short, shifted, or with a piece of the folder in it. A path of
// printable ASCII is read right, so each file is handed to adb by a path of
// printable ASCII: its full path when that is one, else a path relative to
// the folder adb runs in.
#include <string>
#include <string_view>
#include <vector>

bool IsPrintableAscii(std::wstring_view text);

struct PushRunPaths {
  std::wstring workingFolder;           // where adb runs
  std::vector<std::wstring> arguments;  // each file as adb gets it; empty: the files cannot go together
};

// The files must share one folder and each have a printable-ASCII name.
// adbFolder (ending with '\') is where adb runs otherwise; it stays the
// working folder while the files' folder, seen from it, is printable ASCII,
// else the files' own folder is.
PushRunPaths PushRunPathsFor(const std::wstring& adbFolder, const std::vector<std::wstring>& localPaths);
