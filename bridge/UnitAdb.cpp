// The device bridge: devices, device choice and device operations, each one
// run of adb.exe from the package folder.
#include "bridge/UnitAdb.h"

#include <windows.h>

#include <vector>

#include "bridge/AdbCommands.h"
#include "bridge/AdbOutput.h"
#include "bridge/UnitSelectDrive.h"
#include "support/qvFiles.h"
#include "support/qvPaths.h"
#include "support/qvString.h"

// Set when the module starts, before any window exists.
std::wstring AdbPath = PackageFolder() + L"adb.exe";

std::wstring RunAdb(const std::wstring& commandLine)
{
    return RunCaptured(AdbPath, commandLine, ExtractFilePath(AdbPath));
}

std::wstring ListDevices()
{
    std::wstring list;
    for (const auto& serial : ParseDeviceList(RunAdb(DevicesCommand()))) {
        list += serial + L"\r\n";
    }
    return list;
}

void ConnectLocalEmulator()
{
    // Whether it worked shows in the next device list.
    RunAdb(ConnectCommand());
}

std::wstring SelectDevice()
{
    const std::vector<std::wstring> serials = SplitLines(ListDevices());
    if (serials.size() == 1) {
        return serials[0];
    }
    if (serials.empty()) {
        return std::wstring();
    }
    return PickDevice(serials);
}

std::wstring AcquireDevice()
{
    std::wstring serial = SelectDevice();
    if (serial.empty()) {
        ConnectLocalEmulator();
        serial = SelectDevice();
    }
    return serial == L"-1" ? std::wstring() : serial;
}

void MakeDeviceDir(const std::wstring& serial, const std::wstring& folder)
{
    const std::wstring deviceFolder = L"/sdcard" + folder;
    if (IsSdcardPath(deviceFolder)) {
        RunAdb(MkdirCommand(serial, deviceFolder));
    }
}

void MakeDeviceDirs(const std::wstring& serial, const std::wstring& relativePath)
{
    // One level per run: mkdir without -p makes exactly one folder.
    for (const auto& level : MkdirLevels(relativePath)) {
        RunAdb(MkdirCommand(serial, level));
    }
}

int PushFile(const std::wstring& serial, const std::wstring& localPath, const std::wstring& devicePath)
{
    const std::wstring target = PushTarget(localPath, devicePath);
    if (target.empty()) {
        return -1;
    }
    return PushSucceeded(RunAdb(PushCommand(serial, localPath, target))) ? 1 : -1;
}

int InstallApk(const std::wstring& serial, const std::wstring& apkPath)
{
    return InstallSucceeded(RunAdb(InstallCommand(serial, apkPath))) ? 1 : -1;
}

int CountFiles(const std::wstring& folder)
{
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileW((folder + L"*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) {
        return 0;
    }
    int count = 0;
    do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") {
            continue;
        }
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A linked folder is not walked: it may point anywhere, or at itself.
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                count += CountFiles(folder + name + L"\\");
            }
        } else {
            ++count;
        }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return count;
}
