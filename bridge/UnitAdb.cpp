// The device bridge: devices, device choice and device operations, each one
// run of adb.exe from the package folder.
#include "bridge/UnitAdb.h"

#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <utility>
#include <vector>

#include "bridge/adb/AdbCommands.h"
#include "bridge/adb/ApkCopy.h"
#include "bridge/adb/DeviceList.h"
#include "bridge/adb/DeviceSpace.h"
#include "bridge/adb/PushPaths.h"
#include "bridge/adb/PushProgress.h"
#include "bridge/devices/EmulatorPorts.h"
#include "bridge/devices/LocalConnects.h"
#include "bridge/devices/PortProbe.h"
#include "bridge/server/AdbServer.h"
#include "support/qvFiles.h"
#include "support/qvFolderListing.h"
#include "support/qvHandles.h"
#include "support/qvPaths.h"
#include "support/qvString.h"

namespace {

// Written once at start-up, only read afterwards (also from workers).
DevicePicker devicePicker;

// A local port that listens accepts within a millisecond; this covers a busy machine.
constexpr int kPortProbeWaitMs = 200;

}  // namespace

void SetDevicePicker(DevicePicker picker) { devicePicker = std::move(picker); }

std::wstring RunAdb(const std::wstring& commandLine, const OutputSink& onOutput) {
  return RunCapturedWithEnvironment(AdbPath, commandLine, ExtractFilePath(AdbPath), AdbRunEnvironment(), onOutput);
}

namespace {

std::wstring DeviceListText(const std::wstring& devicesOutput) {
  std::wstring list;
  for (const auto& serial : ParseDeviceList(devicesOutput)) {
    list += serial + L"\r\n";
  }
  return list;
}

}  // namespace

std::wstring ListDevices() { return DeviceListText(RunAdb(DevicesCommand())); }

// Only a port that accepts gets an "adb connect", all of them at once, so a
// port that accepts but never answers holds up no other; so do the emulators
// that another program's adb server holds. Whether anything was attached
// shows in the next device list.
void ConnectLocalEmulator(const std::vector<std::wstring>& listedSerials) {
  ConnectLocalEmulators(listedSerials,
                        {[] { RunAdb(ConnectCommand()); },
                         [](const std::vector<int>& ports) { return ListeningLocalPorts(ports, kPortProbeWaitMs); },
                         [](int port) { RunAdb(ConnectPortCommand(port)); }, ForeignServerDevicePorts});
  ShareUserPortForForeignUsbDevice([] { return ListDevices().empty(); });
}

std::wstring SelectDevice() { return SelectFromDeviceList(ListDevices(), devicePicker); }

std::vector<std::wstring> AcquireDevices() {
  // The emulator and its own adb server may have started since the last search.
  PrepareAdbServerForSearch();
  // The connect step leaves alone the emulators that the first list holds in
  // any state (one still booting, say): attached again under their port, one
  // emulator would be two devices from then on.
  std::vector<std::wstring> firstListed;
  bool looked = false;
  const auto listDevices = [&firstListed, &looked] {
    std::wstring output = RunAdb(DevicesCommand());
    if (!looked) {
      // Our server could not start on the port chosen for it: the next one, once.
      if (MoveToNextAdbServerPort(output)) output = RunAdb(DevicesCommand());
      firstListed = ParseListedSerials(output);
      looked = true;
    }
    return DeviceListText(output);
  };
  return AcquireFromDeviceLists(
      listDevices, [&firstListed] { ConnectLocalEmulator(firstListed); }, devicePicker);
}

void MakeDeviceDir(const std::wstring& serial, const std::wstring& folder) {
  const std::wstring deviceFolder = L"/sdcard" + folder;
  if (IsSdcardPath(deviceFolder)) {
    RunAdb(MkdirCommand(serial, deviceFolder));
  }
}

void MakeDeviceDirs(const std::wstring& serial, const std::wstring& relativePath) {
  // mkdir without -p makes exactly the folders named, in order: parents first.
  MakeDeviceFolders(serial, MkdirLevels(relativePath));
}

namespace {

// The index of the last folder that toolbox's mkdir names in its
// "mkdir failed for PATH, REASON" (it stops there); -1 when none is named.
int ToolboxStop(const std::wstring& output, const std::vector<std::wstring>& folders) {
  int stop = -1;
  for (size_t i = 0; i < folders.size(); ++i) {
    if (output.find(L"mkdir failed for " + folders[i] + L", ") != std::wstring::npos) stop = static_cast<int>(i);
  }
  return stop;
}

}  // namespace

void MakeDeviceFolders(const std::wstring& serial, const std::vector<std::wstring>& deviceFolders) {
  std::vector<std::wstring> folders;
  for (const auto& folder : deviceFolders) {
    if (IsSdcardPath(folder)) folders.push_back(folder);
  }
  for (auto run : MkdirRuns(serial, folders)) {
    while (!run.empty()) {
      const int stop = ToolboxStop(RunAdb(MkdirCommand(serial, run)), run);
      run.erase(run.begin(), run.begin() + (stop + 1 < static_cast<int>(run.size()) ? stop + 1 : run.size()));
      if (stop < 0) break;
    }
  }
}

namespace {

// The 8.3 form of a path, asked for again with the size the system names
// (a short form can be longer than the long one: "a b" gives "AB~1"); empty
// when the volume keeps none.
std::wstring ShortPathName(const std::wstring& path) {
  std::wstring buffer(path.size() + 1, L'\0');
  for (int attempt = 0; attempt < 3; ++attempt) {
    const DWORD length = GetShortPathNameW(path.c_str(), &buffer[0], static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      return std::wstring();
    }
    if (length < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    buffer.assign(length, L'\0');  // the size asked for, its NUL included
  }
  return std::wstring();
}

// A plain path (under MAX_PATH, no "\\?\") for a local file that adb.exe can
// open. adb 1.0.40 is no long-path program: a path of MAX_PATH characters or
// more fails in its stat and open, and its C runtime's stat refuses the '?'
// of "\\?\". The 8.3 form is a plain path again when the volume keeps short
// names; empty when there is no plain path.
std::wstring AdbPlainPath(const std::wstring& localPath) {
  if (localPath.size() < MAX_PATH) {
    return localPath;
  }
  const std::wstring shortForm = ShortPathName(FileSystemPath(localPath));
  const std::wstring plain = shortForm.compare(0, 8, L"\\\\?\\UNC\\") == 0 ? L"\\\\" + shortForm.substr(8)
                             : shortForm.compare(0, 4, L"\\\\?\\") == 0    ? shortForm.substr(4)
                                                                           : shortForm;
  return plain.size() < MAX_PATH ? plain : std::wstring();
}

// Without a plain path adb gets the extended form, and its verdict decides.
std::wstring AdbLocalPath(const std::wstring& localPath) {
  const std::wstring plain = AdbPlainPath(localPath);
  return plain.empty() ? FileSystemPath(localPath) : plain;
}

}  // namespace

AdbResult PushFileResult(const std::wstring& serial, const std::wstring& localPath, const std::wstring& devicePath,
                         const PushPercentSink& onPercent) {
  // The device path takes its name from the long form, never the 8.3 one.
  const std::wstring target = PushTarget(localPath, devicePath);
  if (target.empty()) {
    return {};
  }
  const std::wstring command = PushCommand(serial, AdbLocalPath(localPath), target);
  std::wstring output;
  if (onPercent) {
    PushPercentReader reader;
    output = RunAdb(command, [&reader, &onPercent](std::wstring_view piece) {
      if (reader.Feed(piece)) onPercent(reader.percent());
    });
  } else {
    output = RunAdb(command);
  }
  if (PushSucceeded(output)) {
    return {true, std::wstring()};
  }
  return {false, PushFailureWords(output)};
}

int PushFile(const std::wstring& serial, const std::wstring& localPath, const std::wstring& devicePath,
             const PushPercentSink& onPercent) {
  return PushFileResult(serial, localPath, devicePath, onPercent).succeeded ? 1 : -1;
}

bool CanPushTogether(const std::wstring& localPath) {
  if (localPath.size() >= MAX_PATH || localPath.compare(0, 4, L"\\\\?\\") == 0) return false;
  return !PushRunPathsFor(ExtractFilePath(AdbPath), {localPath}).arguments.empty();
}

std::vector<bool> PushFilesTogether(const std::wstring& serial, const std::vector<std::wstring>& localPaths,
                                    const std::wstring& deviceFolder, const PushBatchSink& onFile) {
  // A folder beyond /sdcard, or a name that would leave it, is not pushed.
  if (!IsSdcardPath(deviceFolder) || deviceFolder.back() != L'/' || localPaths.empty()) {
    return std::vector<bool>(localPaths.size(), false);
  }
  for (const auto& local : localPaths) {
    if (!CanPushTogether(local)) return std::vector<bool>(localPaths.size(), false);
  }
  const PushRunPaths run = PushRunPathsFor(ExtractFilePath(AdbPath), localPaths);
  if (run.arguments.size() != localPaths.size()) return std::vector<bool>(localPaths.size(), false);
  // adb names each device file by the folder and the local name: so must we,
  // or its lines would not be read as the files they are.
  std::vector<PushBatchFile> files;
  for (size_t i = 0; i < localPaths.size(); ++i) {
    files.push_back({run.arguments[i], PushTarget(localPaths[i], deviceFolder)});
    if (files.back().remote != deviceFolder + ExtractFileName(localPaths[i])) {
      return std::vector<bool>(localPaths.size(), false);
    }
  }
  PushBatchReader reader(files);
  RunCapturedWithEnvironment(AdbPath, PushCommand(serial, run.arguments, deviceFolder), run.workingFolder,
                             AdbRunEnvironment(), [&reader, &onFile](std::wstring_view piece) {
                               if (reader.Feed(piece) && onFile) onFile(reader);
                             });
  reader.End();
  std::vector<bool> arrived(files.size());
  for (size_t i = 0; i < files.size(); ++i) arrived[i] = reader.Arrived(i);
  return arrived;
}

bool CanPushInTree(const std::wstring& localPath) {
  if (localPath.size() >= MAX_PATH || localPath.compare(0, 4, L"\\\\?\\") == 0) return false;
  const std::wstring name = ExtractFileName(localPath);
  return !name.empty() && name != L"." && name != L".." && IsPrintableAscii(name);
}

std::vector<bool> PushFoldersTogether(const std::wstring& serial, const std::vector<PushTreeFolder>& folders,
                                      const std::wstring& deviceParent, const PushTreeSink& onFile) {
  const std::vector<bool> none(folders.size(), false);
  if (!IsSdcardPath(deviceParent) || deviceParent.back() != L'/' || folders.empty()) return none;
  std::vector<std::wstring> locals;
  for (const auto& folder : folders) {
    if (!CanPushInTree(folder.localFolder) || folder.files.size() != folder.remotes.size()) return none;
    for (const auto& file : folder.files) {
      if (!CanPushInTree(file)) return none;
    }
    locals.push_back(folder.localFolder);
  }
  const PushRunPaths run = PushRunPathsFor(ExtractFilePath(AdbPath), locals);
  if (run.arguments.size() != folders.size()) return none;
  // adb names each device file by the target, the folder's name and the
  // names below it: so must we, or its lines would not be read as the files they are.
  std::vector<PushTreeSource> sources;
  for (size_t i = 0; i < folders.size(); ++i) {
    const std::wstring remoteFolder = deviceParent + ExtractFileName(folders[i].localFolder) + L"/";
    const std::wstring localFolder = folders[i].localFolder + L"\\";
    for (size_t f = 0; f < folders[i].files.size(); ++f) {
      const std::wstring& file = folders[i].files[f];
      if (file.compare(0, localFolder.size(), localFolder) != 0) return none;
      std::wstring below = file.substr(localFolder.size());
      if (!IsPrintableAscii(below)) return none;  // every folder's name on the way too
      for (wchar_t& c : below) c = c == L'\\' ? L'/' : c;
      if (folders[i].remotes[f] != remoteFolder + below || !IsSdcardPath(folders[i].remotes[f])) return none;
    }
    sources.push_back({run.arguments[i], folders[i].remotes});
  }
  PushTreeReader reader(sources);
  const RunResult result = RunProcess(AdbPath, PushCommand(serial, run.arguments, deviceParent), run.workingFolder,
                                      AdbRunEnvironment(), [&reader, &onFile](std::wstring_view piece) {
                                        if (reader.Feed(piece) && onFile) onFile(reader);
                                      });
  reader.End();
  std::vector<bool> arrived(folders.size());
  for (size_t i = 0; i < folders.size(); ++i) arrived[i] = reader.Arrived(i, result.Ran() && result.exitCode == 0);
  return arrived;
}

namespace {

AdbResult InstallResult(const std::wstring& output) {
  if (InstallSucceeded(output)) {
    return {true, std::wstring()};
  }
  return {false, InstallFailureWords(output)};
}

}  // namespace

ApkInstallResult InstallApkResult(const std::wstring& serial, const std::wstring& apkPath) {
  ApkInstallResult result;
  // A linked APK would install a file from elsewhere on this PC.
  if (IsLink(apkPath)) {
    return result;
  }
  // adb gets the APK itself when its name is plain ASCII and it has a plain
  // path; otherwise an ASCII copy in a short folder of its own.
  const std::wstring plain = AdbPlainPath(apkPath);
  if (AsciiApkName(apkPath).empty() && !plain.empty()) {
    static_cast<AdbResult&>(result) = InstallResult(RunAdb(InstallCommand(serial, plain)));
    return result;
  }
  const TempCopy copy(apkPath, ApkCopyName(apkPath));
  if (!copy.copied()) {
    // A full or write-protected temporary folder; an APK that cannot be read
    // is told as before.
    result.copyFailed = CanRead(apkPath);
    result.copyFolder = copy.tempFolder();
    return result;
  }
  static_cast<AdbResult&>(result) = InstallResult(RunAdb(InstallCommand(serial, AdbLocalPath(copy.path()))));
  return result;
}

int InstallApk(const std::wstring& serial, const std::wstring& apkPath) {
  return InstallApkResult(serial, apkPath).succeeded ? 1 : -1;
}

std::vector<DeviceState> ListDeviceStates() { return ParseDeviceStates(RunAdb(DevicesCommand())); }

long long DeviceFreeBytes(const std::wstring& serial, const std::wstring& deviceFolder) {
  return ParseDfFree(RunAdb(DfCommand(serial, deviceFolder)));
}

DeviceRoom DeviceRoomFor(const std::wstring& serial, bool sdcard, bool data) {
  DeviceRoom room;
  if (sdcard && data) {
    if (RoomFromOneRun(RunAdb(DfCommand(serial, std::vector<std::wstring>{L"/sdcard", L"/data"})), room)) return room;
    // One of them failed in that run: each by itself.
    return RoomFromTwoRuns(RunAdb(DfCommand(serial, L"/sdcard")), RunAdb(DfCommand(serial, L"/data")));
  }
  if (sdcard) room.sdcardFree = DeviceFreeBytes(serial, L"/sdcard");
  if (data) room.dataFree = DeviceFreeBytes(serial, L"/data");
  return room;
}

int CountFiles(const std::wstring& folder) {
  int count = 0;
  WalkFolder(folder, nullptr, [&count](const std::wstring&) { ++count; });
  return count;
}

uint64_t LocalFileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!GetFileAttributesExW(FileSystemPath(path).c_str(), GetFileExInfoStandard, &data)) {
    return 0;
  }
  return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

FileTreeSize MeasureFiles(const std::wstring& folder) {
  FileTreeSize size;
  WalkFolder(folder, nullptr, [&size, &folder](const std::wstring& relative) {
    ++size.files;
    size.bytes += LocalFileSize(folder + relative);
  });
  return size;
}
