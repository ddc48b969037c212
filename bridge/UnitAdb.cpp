// The device bridge: devices, device choice and device operations, each one
// run of adb.exe from the package folder.
#include "bridge/UnitAdb.h"

#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <utility>
#include <vector>

#include "bridge/AdbCommands.h"
#include "bridge/AdbOutput.h"
#include "bridge/AdbServer.h"
#include "bridge/DeviceSpace.h"
#include "bridge/EmulatorPorts.h"
#include "bridge/LocalConnects.h"
#include "bridge/PortProbe.h"
#include "bridge/PushPaths.h"
#include "bridge/PushProgress.h"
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

std::wstring TempFolder() {
  std::wstring temp(MAX_PATH + 1, L'\0');
  for (int attempt = 0; attempt < 3; ++attempt) {
    const DWORD length = GetTempPathW(static_cast<DWORD>(temp.size()), &temp[0]);
    if (length == 0) {
      return std::wstring();
    }
    if (length < temp.size()) {
      temp.resize(length);
      return temp;
    }
    temp.assign(length + 1, L'\0');
  }
  return std::wstring();
}

// True unless the process is known to have ended (its id no longer names one).
bool ProcessMayRun(DWORD processId) {
  const UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
  if (!process) {
    return GetLastError() != ERROR_INVALID_PARAMETER;
  }
  return WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

// The path itself (a link included, never what it points at), opened so
// that nobody can delete, rename or replace it while the handle lives.
UniqueHandle OpenHeld(const std::wstring& path, DWORD access) {
  return UniqueHandle(CreateFileW(FileSystemPath(path).c_str(), access | DELETE | FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// Whether the held entry is a plain folder (wanted) or a plain file: no
// reparse point of any kind, not even a placeholder.
bool IsPlainEntry(HANDLE held, bool folder) {
  FILE_ATTRIBUTE_TAG_INFO info = {};
  if (!GetFileInformationByHandleEx(held, FileAttributeTagInfo, &info, sizeof(info))) {
    return false;
  }
  return (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
         ((info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == folder;
}

// Deletes the held entry when its handle closes.
bool DeleteWhenClosed(HANDLE held) {
  FILE_DISPOSITION_INFO disposition = {};
  disposition.DeleteFile = TRUE;
  return SetFileInformationByHandle(held, FileDispositionInfo, &disposition, sizeof(disposition)) != FALSE;
}

// The names in a held folder, read through its handle: a listing by path
// would need the delete sharing that the hold refuses. False when the
// listing failed or stopped early.
bool ListHeldFolder(HANDLE held, std::vector<std::wstring>& names) {
  std::vector<LONGLONG> buffer(8192);  // the entries hold 64-bit fields
  FILE_INFO_BY_HANDLE_CLASS request = FileFullDirectoryRestartInfo;
  for (;;) {
    if (!GetFileInformationByHandleEx(held, request, buffer.data(),
                                      static_cast<DWORD>(buffer.size() * sizeof(LONGLONG)))) {
      return GetLastError() == ERROR_NO_MORE_FILES;
    }
    request = FileFullDirectoryInfo;
    const char* at = reinterpret_cast<const char*>(buffer.data());
    for (;;) {
      const auto* entry = reinterpret_cast<const FILE_FULL_DIR_INFO*>(at);
      names.emplace_back(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
      if (entry->NextEntryOffset == 0) break;
      at += entry->NextEntryOffset;
    }
  }
}

// One leftover folder: the copies in it, then the folder itself. The folder
// is held from the check to its removal, so it cannot be swapped for a link
// in between; anything in it that the copy step does not make stays, and
// so does the folder then.
void RemoveApkCopyFolder(const std::wstring& folder) {
  const UniqueHandle held = OpenHeld(folder, FILE_LIST_DIRECTORY | SYNCHRONIZE);
  std::vector<std::wstring> names;
  if (!held || !IsPlainEntry(held.get(), true) || !ListHeldFolder(held.get(), names)) {
    return;
  }
  for (const std::wstring& name : names) {
    if (!IsApkCopyName(name)) {
      continue;  // "." and ".." too
    }
    const UniqueHandle file = OpenHeld(folder + L"\\" + name, FILE_WRITE_ATTRIBUTES);
    if (!file || !IsPlainEntry(file.get(), false)) {
      continue;
    }
    // The copy keeps a read-only source's attribute, which refuses deletion.
    FILE_BASIC_INFO basic = {};
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    SetFileInformationByHandle(file.get(), FileBasicInfo, &basic, sizeof(basic));
    DeleteWhenClosed(file.get());
  }
  // Removed when the handle closes, and only when nothing is left in it.
  DeleteWhenClosed(held.get());
}

// A copy of a file in a folder of its own under %TEMP%; the copy and the
// folder go when this object goes, or at the next start when the run was
// ended first. Jobs on two devices may install at once, so each copy gets its
// own folder.
class TempCopy {
 public:
  TempCopy(const std::wstring& source, const std::wstring& name) : temp_(TempFolder()) {
    static volatile LONG counter = 0;
    const std::wstring& temp = temp_;
    if (temp.empty()) {
      return;
    }
    for (int attempt = 0; attempt < 100 && folder_.empty(); ++attempt) {
      const std::wstring candidate = temp + ApkCopyFolderName(GetCurrentProcessId(), GetTickCount(),
                                                              static_cast<uint32_t>(InterlockedIncrement(&counter)));
      if (CreateDirectoryW(FileSystemPath(candidate).c_str(), nullptr)) {
        folder_ = candidate;
      } else if (GetLastError() != ERROR_ALREADY_EXISTS) {
        return;
      }
    }
    if (folder_.empty()) {
      return;
    }
    file_ = folder_ + L"\\" + name;
    copied_ = CopyFileW(FileSystemPath(source).c_str(), FileSystemPath(file_).c_str(), TRUE) != FALSE;
  }
  ~TempCopy() {
    if (folder_.empty()) {
      return;
    }
    // Also after a failed copy, which may leave part of the file; the copy
    // keeps a read-only source's attribute, which DeleteFileW refuses.
    SetFileAttributesW(FileSystemPath(file_).c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(FileSystemPath(file_).c_str());
    RemoveDirectoryW(FileSystemPath(folder_).c_str());
  }
  TempCopy(const TempCopy&) = delete;
  TempCopy& operator=(const TempCopy&) = delete;

  bool copied() const { return copied_; }
  const std::wstring& path() const { return file_; }
  const std::wstring& tempFolder() const { return temp_; }

 private:
  std::wstring temp_;
  std::wstring folder_;
  std::wstring file_;
  bool copied_ = false;
};

bool CanRead(const std::wstring& path) {
  const UniqueHandle file(CreateFileW(FileSystemPath(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  return static_cast<bool>(file);
}

}  // namespace

void RemoveLeftoverApkCopies() {
  const std::wstring temp = TempFolder();
  if (temp.empty()) {
    return;
  }
  for (const auto& folder : ListFolders(temp, L"tarvel-apk-*")) {
    uint32_t owner = 0;
    // Only a folder of exactly our form, whose run has ended: a running one still needs its copy.
    if (!ParseApkCopyFolderName(ExtractFileName(folder), owner) || owner == 0 || owner == GetCurrentProcessId() ||
        ProcessMayRun(owner)) {
      continue;
    }
    RemoveApkCopyFolder(folder);
  }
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
