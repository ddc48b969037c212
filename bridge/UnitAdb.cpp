// The device bridge: devices, device choice and device operations, each one
// run of adb.exe from the package folder.
#include "bridge/UnitAdb.h"

#include <windows.h>

#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "bridge/AdbCommands.h"
#include "bridge/AdbOutput.h"
#include "bridge/EmulatorPorts.h"
#include "bridge/PortProbe.h"
#include "support/qvFiles.h"
#include "support/qvFolderListing.h"
#include "support/qvPaths.h"
#include "support/qvString.h"

// Set when the module starts, before any window exists.
std::wstring AdbPath = PackageFolder() + L"adb.exe";

namespace {

// Written once at start-up, only read afterwards (also from workers).
DevicePicker devicePicker;

// A local port that listens accepts within a millisecond; this covers a busy machine.
constexpr int kPortProbeWaitMs = 200;

// Runs the work on a thread of its own, or here when no thread can be had.
// Nothing the work throws leaves its thread: that would end the program.
template <class Work>
void RunAlongside(std::vector<std::thread>& threads, Work work)
{
    const auto guarded = [work] {
        try {
            work();
        } catch (...) {
        }
    };
    try {
        threads.emplace_back(guarded);
    } catch (const std::system_error&) {
        guarded();
    }
}

}  // namespace

void SetDevicePicker(DevicePicker picker)
{
    devicePicker = std::move(picker);
}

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
    // The plain connect (port 5555) runs while the other emulators' ports are
    // probed; only a port that accepts gets an "adb connect", all of them at
    // once, so a port that accepts but never answers holds up no other.
    // Whether anything was attached shows in the next device list.
    std::vector<std::thread> connects;
    RunAlongside(connects, [] { RunAdb(ConnectCommand()); });
    for (const int port : ListeningLocalPorts(EmulatorPorts(), kPortProbeWaitMs)) {
        RunAlongside(connects, [port] { RunAdb(ConnectPortCommand(port)); });
    }
    for (auto& connect : connects) {
        connect.join();
    }
}

std::wstring SelectDevice()
{
    return SelectFromDeviceList(ListDevices(), devicePicker);
}

std::wstring AcquireDevice()
{
    return AcquireFromDeviceLists(ListDevices, ConnectLocalEmulator, devicePicker);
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

namespace {

// A copy of a file in a folder of its own under %TEMP%; the copy and the
// folder go when this object goes. Jobs on two devices may install at once,
// so each copy gets its own folder.
class TempCopy {
public:
    TempCopy(const std::wstring& source, const std::wstring& name)
    {
        static volatile LONG counter = 0;
        wchar_t temp[MAX_PATH + 1] = {};
        const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
        if (length == 0 || length > MAX_PATH) {
            return;
        }
        for (int attempt = 0; attempt < 100 && folder_.empty(); ++attempt) {
            const std::wstring candidate = std::wstring(temp) + L"tarvel-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                           std::to_wstring(GetTickCount()) + L"-" +
                                           std::to_wstring(InterlockedIncrement(&counter));
            if (CreateDirectoryW(candidate.c_str(), nullptr)) {
                folder_ = candidate;
            } else if (GetLastError() != ERROR_ALREADY_EXISTS) {
                return;
            }
        }
        if (folder_.empty()) {
            return;
        }
        file_ = folder_ + L"\\" + name;
        copied_ = CopyFileW(source.c_str(), file_.c_str(), TRUE) != FALSE;
    }
    ~TempCopy()
    {
        if (folder_.empty()) {
            return;
        }
        // Also after a failed copy, which may leave part of the file; the copy
        // keeps a read-only source's attribute, which DeleteFileW refuses.
        SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(file_.c_str());
        RemoveDirectoryW(folder_.c_str());
    }
    TempCopy(const TempCopy&) = delete;
    TempCopy& operator=(const TempCopy&) = delete;

    bool copied() const { return copied_; }
    const std::wstring& path() const { return file_; }

private:
    std::wstring folder_;
    std::wstring file_;
    bool copied_ = false;
};

}  // namespace

int InstallApk(const std::wstring& serial, const std::wstring& apkPath)
{
    const std::wstring asciiName = AsciiApkName(apkPath);
    if (asciiName.empty()) {
        return InstallSucceeded(RunAdb(InstallCommand(serial, apkPath))) ? 1 : -1;
    }
    const TempCopy copy(apkPath, asciiName);
    if (!copy.copied()) {
        return -1;
    }
    return InstallSucceeded(RunAdb(InstallCommand(serial, copy.path()))) ? 1 : -1;
}

int CountFiles(const std::wstring& folder)
{
    FolderListing listing(folder);
    if (!listing.opened()) {
        return 0;
    }
    int count = 0;
    do {
        const WIN32_FIND_DATAW& entry = listing.entry();
        if (IsDotEntry(entry.cFileName) || IsLinkedFolder(entry.dwFileAttributes)) {
            continue;
        }
        count += IsFolderEntry(entry.dwFileAttributes) ? CountFiles(folder + entry.cFileName + L"\\") : 1;
    } while (listing.Next());
    return count;
}
