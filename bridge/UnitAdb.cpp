// The device bridge: devices, device choice and device operations, each one
// run of adb.exe from the package folder.
#include "bridge/UnitAdb.h"

#include <windows.h>

#include <cwchar>
#include <utility>
#include <vector>

#include "bridge/AdbCommands.h"
#include "bridge/AdbOutput.h"
#include "bridge/AdbServer.h"
#include "bridge/EmulatorPorts.h"
#include "bridge/LocalConnects.h"
#include "bridge/PortProbe.h"
#include "support/qvFiles.h"
#include "support/qvFolderListing.h"
#include "support/qvHandles.h"
#include "support/qvPaths.h"
#include "support/qvString.h"

// Set when the module starts, before any window exists.
std::wstring AdbPath = PackageFolder() + L"adb.exe";

namespace {

// Written once at start-up, only read afterwards (also from workers).
DevicePicker devicePicker;

// A local port that listens accepts within a millisecond; this covers a busy machine.
constexpr int kPortProbeWaitMs = 200;

}  // namespace

void SetDevicePicker(DevicePicker picker) { devicePicker = std::move(picker); }

std::wstring RunAdb(const std::wstring& commandLine) {
  return RunCapturedWithEnvironment(AdbPath, commandLine, ExtractFilePath(AdbPath), AdbRunEnvironment());
}

namespace {

std::wstring DeviceListText(const std::wstring& devicesOutput) {
  std::wstring list;
  for (const auto& serial : ParseDeviceList(devicesOutput)) {
    list += serial + L"\r\n";
  }
  return list;
}

// Only a port that accepts gets an "adb connect", all of them at once, so a
// port that accepts but never answers holds up no other; so do the emulators
// that another program's adb server holds. Whether anything was attached
// shows in the next device list.
void ConnectThroughAdb(const std::vector<std::wstring>& listedSerials) {
  ConnectLocalEmulators(listedSerials,
                        {[] { RunAdb(ConnectCommand()); },
                         [](const std::vector<int>& ports) { return ListeningLocalPorts(ports, kPortProbeWaitMs); },
                         [](int port) { RunAdb(ConnectPortCommand(port)); }, ForeignServerDevicePorts});
  ShareUserPortForForeignUsbDevice([] { return ListDevices().empty(); });
}

}  // namespace

std::wstring ListDevices() { return DeviceListText(RunAdb(DevicesCommand())); }

void ConnectLocalEmulator() { ConnectThroughAdb({}); }

std::wstring SelectDevice() { return SelectFromDeviceList(ListDevices(), devicePicker); }

std::wstring AcquireDevice() {
  // The connect step leaves alone the emulators that the first list holds in
  // any state (one still booting, say): attached again under their port, one
  // emulator would be two devices from then on.
  std::vector<std::wstring> firstListed;
  bool looked = false;
  const auto listDevices = [&firstListed, &looked] {
    const std::wstring output = RunAdb(DevicesCommand());
    if (!looked) {
      firstListed = ParseListedSerials(output);
      looked = true;
    }
    return DeviceListText(output);
  };
  return AcquireFromDeviceLists(
      listDevices, [&firstListed] { ConnectThroughAdb(firstListed); }, devicePicker);
}

void MakeDeviceDir(const std::wstring& serial, const std::wstring& folder) {
  const std::wstring deviceFolder = L"/sdcard" + folder;
  if (IsSdcardPath(deviceFolder)) {
    RunAdb(MkdirCommand(serial, deviceFolder));
  }
}

void MakeDeviceDirs(const std::wstring& serial, const std::wstring& relativePath) {
  // One level per run: mkdir without -p makes exactly one folder.
  for (const auto& level : MkdirLevels(relativePath)) {
    RunAdb(MkdirCommand(serial, level));
  }
}

namespace {

// The form of a local path that adb.exe can open. adb 1.0.40 is no long-path
// program: a path of MAX_PATH characters or more fails in its stat and open,
// and its C runtime's stat refuses the '?' of "\\?\". The 8.3 form is a
// plain path again when the volume keeps short names; else adb gets the
// extended form, and its verdict decides.
std::wstring AdbLocalPath(const std::wstring& localPath) {
  if (localPath.size() < MAX_PATH) {
    return localPath;
  }
  const std::wstring extended = FileSystemPath(localPath);
  std::wstring buffer(extended.size() + 1, L'\0');
  const DWORD length = GetShortPathNameW(extended.c_str(), &buffer[0], static_cast<DWORD>(buffer.size()));
  if (length > 0 && length < buffer.size()) {
    buffer.resize(length);
    const std::wstring plain = buffer.compare(0, 8, L"\\\\?\\UNC\\") == 0 ? L"\\\\" + buffer.substr(8)
                               : buffer.compare(0, 4, L"\\\\?\\") == 0    ? buffer.substr(4)
                                                                          : buffer;
    if (plain.size() < MAX_PATH) {
      return plain;
    }
  }
  return extended;
}

}  // namespace

int PushFile(const std::wstring& serial, const std::wstring& localPath, const std::wstring& devicePath) {
  // The device path takes its name from the long form, never the 8.3 one.
  const std::wstring target = PushTarget(localPath, devicePath);
  if (target.empty()) {
    return -1;
  }
  return PushSucceeded(RunAdb(PushCommand(serial, AdbLocalPath(localPath), target))) ? 1 : -1;
}

namespace {

// The folders of the APK copies: "tarvel-apk-" + process id + "-" + more, in
// %TEMP%, so a later start knows them and whose they were.
constexpr wchar_t kApkCopyPrefix[] = L"tarvel-apk-";

std::wstring TempFolder() {
  wchar_t temp[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  return length == 0 || length > MAX_PATH ? std::wstring() : std::wstring(temp, length);
}

// True unless the process is known to have ended (its id no longer names one).
bool ProcessMayRun(DWORD processId) {
  const UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
  if (!process) {
    return GetLastError() != ERROR_INVALID_PARAMETER;
  }
  return WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

// One leftover folder: its plain files, then the folder itself. A link, a
// subfolder or anything else that is not ours stays, and so does the folder.
void RemoveApkCopyFolder(const std::wstring& folder) {
  FolderListing listing(folder + L"\\");
  if (!listing.opened()) {
    return;
  }
  do {
    const WIN32_FIND_DATAW& entry = listing.entry();
    const std::wstring path = folder + L"\\" + entry.cFileName;
    if (IsDotEntry(entry.cFileName) || IsFolderEntry(entry.dwFileAttributes) || IsLink(path, entry.dwFileAttributes)) {
      continue;
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
  } while (listing.Next());
  RemoveDirectoryW(folder.c_str());
}

// A copy of a file in a folder of its own under %TEMP%; the copy and the
// folder go when this object goes, or at the next start when the run was
// ended first. Jobs on two devices may install at once, so each copy gets its
// own folder.
class TempCopy {
 public:
  TempCopy(const std::wstring& source, const std::wstring& name) {
    static volatile LONG counter = 0;
    const std::wstring temp = TempFolder();
    if (temp.empty()) {
      return;
    }
    for (int attempt = 0; attempt < 100 && folder_.empty(); ++attempt) {
      const std::wstring candidate = temp + kApkCopyPrefix + std::to_wstring(GetCurrentProcessId()) + L"-" +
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
    copied_ = CopyFileW(FileSystemPath(source).c_str(), file_.c_str(), TRUE) != FALSE;
  }
  ~TempCopy() {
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

void RemoveLeftoverApkCopies() {
  const std::wstring temp = TempFolder();
  if (temp.empty()) {
    return;
  }
  for (const auto& folder : ListFolders(temp, std::wstring(kApkCopyPrefix) + L"*")) {
    const std::wstring name = ExtractFileName(folder);
    const DWORD owner = static_cast<DWORD>(std::wcstoul(name.c_str() + wcslen(kApkCopyPrefix), nullptr, 10));
    // Only a folder whose run has ended: a running one still needs its copy.
    if (owner == 0 || owner == GetCurrentProcessId() || ProcessMayRun(owner)) {
      continue;
    }
    if (!IsLink(folder, GetFileAttributesW(folder.c_str()))) {
      RemoveApkCopyFolder(folder);
    }
  }
}

int InstallApk(const std::wstring& serial, const std::wstring& apkPath) {
  // A linked APK would install a file from elsewhere on this PC.
  if (IsLink(apkPath, GetFileAttributesW(FileSystemPath(apkPath).c_str()))) {
    return -1;
  }
  const std::wstring asciiName = AsciiApkName(apkPath);
  if (asciiName.empty()) {
    return InstallSucceeded(RunAdb(InstallCommand(serial, AdbLocalPath(apkPath)))) ? 1 : -1;
  }
  const TempCopy copy(apkPath, asciiName);
  if (!copy.copied()) {
    return -1;
  }
  return InstallSucceeded(RunAdb(InstallCommand(serial, copy.path()))) ? 1 : -1;
}

int CountFiles(const std::wstring& folder) {
  int count = 0;
  WalkFolder(folder, nullptr, [&count](const std::wstring&) { ++count; });
  return count;
}
