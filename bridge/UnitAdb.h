#pragma once
// Everything the program does to a device is one run of adb.exe through here.
#include <string>

#include "bridge/DeviceChoice.h"

extern std::wstring AdbPath;  // package folder + "adb.exe", set before any window exists

// The window that lets the user choose among several ready devices. The
// program sets it at start-up, before any window or worker exists; until then
// several devices count as a picker closed without a choice.
void SetDevicePicker(DevicePicker picker);

std::wstring RunCaptured(const std::wstring& application, const std::wstring& commandLine,
                         const std::wstring& workingFolder);
// The same with this environment block for the child (see EnvironmentWith);
// empty: the program's own.
std::wstring RunCapturedWithEnvironment(const std::wstring& application, const std::wstring& commandLine,
                                        const std::wstring& workingFolder, const std::wstring& environment);
std::wstring RunAdb(const std::wstring& commandLine);
std::wstring ListDevices();
void ConnectLocalEmulator();
std::wstring SelectDevice();
std::wstring AcquireDevice();
void MakeDeviceDir(const std::wstring& serial, const std::wstring& folder);
void MakeDeviceDirs(const std::wstring& serial, const std::wstring& relativePath);
int PushFile(const std::wstring& serial, const std::wstring& localPath, const std::wstring& devicePath);
// The APK copies of runs that ended before they could remove them.
void RemoveLeftoverApkCopies();
int InstallApk(const std::wstring& serial, const std::wstring& apkPath);  // 1 or -1
int CountFiles(const std::wstring& folder);
