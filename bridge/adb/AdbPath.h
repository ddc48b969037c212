#pragma once
// Where adb.exe is: beside the program, in the package folder.
#include <string>

extern std::wstring AdbPath;  // package folder + "adb.exe", set before any window exists
