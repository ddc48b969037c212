#include "bridge/adb/AdbPath.h"

#include "support/qvFiles.h"

// Set when the module starts, before any window exists.
std::wstring AdbPath = PackageFolder() + L"adb.exe";
