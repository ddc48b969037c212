#pragma once
// Everything the program does to a device is one run of adb.exe through here.
#include <string>

extern std::wstring AdbPath;   // package folder + "adb.exe", set before any window exists

std::wstring RunCaptured(const std::wstring& application, const std::wstring& commandLine, const std::wstring& workingFolder);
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
int InstallApk(const std::wstring& serial, const std::wstring& apkPath);   // 1 or -1
int CountFiles(const std::wstring& folder);
