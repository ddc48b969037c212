#pragma once
// Everything the program does to a device is one run of adb.exe through here;
// the jobs and the app reach the bridge through this header alone.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/adb/AdbCommands.h"  // PushRunLength: runs that fit the command line
#include "bridge/adb/AdbPath.h"
#include "bridge/adb/AdbRunner.h"
#include "bridge/adb/AdbWords.h"
#include "bridge/adb/ApkCopy.h"  // RemoveLeftoverApkCopies
#include "bridge/adb/DeviceList.h"
#include "bridge/adb/DeviceSpace.h"
#include "bridge/adb/PushBatch.h"
#include "bridge/devices/DeviceChoice.h"
#include "bridge/server/AdbServer.h"  // a job's hold on its server; our servers at the end

// The window that lets the user choose among several ready devices. The
// program sets it at start-up, before any window or worker exists; until then
// several devices count as a picker closed without a choice.
void SetDevicePicker(DevicePicker picker);

// onOutput, when given, gets the output's pieces as they arrive.
std::wstring RunAdb(const std::wstring& commandLine, const OutputSink& onOutput = OutputSink());
std::wstring ListDevices();
// The connect step; an emulator that listedSerials (the first device list,
// in any state) already holds is not attached again under its port.
void ConnectLocalEmulator(const std::vector<std::wstring>& listedSerials);
std::wstring SelectDevice();
// The devices chosen, in adb's order: none, the one ready device, the one
// picked, or every ready device (the picker's last row).
std::vector<std::wstring> AcquireDevices();
void MakeDeviceDir(const std::wstring& serial, const std::wstring& folder);
// Every level of the path, outermost first, in one mkdir run.
void MakeDeviceDirs(const std::wstring& serial, const std::wstring& relativePath);
// Device folders (full paths below /sdcard; others are left out), made in the
// order given by as few mkdir runs as the command line allows. A folder that
// exists is no error that stops the rest: toolbox's mkdir (Android 5 and
// older) stops at its first failure, and the folders after it get a run again.
void MakeDeviceFolders(const std::wstring& serial, const std::vector<std::wstring>& deviceFolders);
// onPercent, when given, gets each higher percent that adb reports while the
// file travels (adb 1.0.40's "[ NN%]" lines; newer adb prints none into a pipe).
using PushPercentSink = std::function<void(int percent)>;
int PushFile(const std::wstring& serial, const std::wstring& localPath, const std::wstring& devicePath,
             const PushPercentSink& onPercent = PushPercentSink());
// The same push, with adb's own words when it failed.
AdbResult PushFileResult(const std::wstring& serial, const std::wstring& localPath, const std::wstring& devicePath,
                         const PushPercentSink& onPercent = PushPercentSink());
// Whether a local file can go in one push run with others: adb.exe names it
// on the device by its own reading of the path it gets, which is sure only
// for printable ASCII. So a plain path (under MAX_PATH) whose file name is
// printable ASCII goes together; a non-ASCII folder part is then left out
// of what adb gets (bridge/adb/PushPaths.h). Any other file goes alone.
bool CanPushTogether(const std::wstring& localPath);
// Most files in one push run: enough that a run's own cost is small beside
// its files', few enough that the status moves on at least every run.
constexpr size_t kMaxFilesPerPush = 200;
// One run that pushes several local files into one existing device folder
// (ending with '/'); whether each arrived. onFile, when given, hears the
// run's reading whenever the file adb is on (current()) or its percent moves on.
using PushBatchSink = std::function<void(const PushBatchReader& run)>;
std::vector<bool> PushFilesTogether(const std::wstring& serial, const std::vector<std::wstring>& localPaths,
                                    const std::wstring& deviceFolder, const PushBatchSink& onFile = PushBatchSink());
// Whether a local file or folder can be part of a folder that one push run
// takes whole: a plain path (under MAX_PATH) whose own name is printable
// ASCII, as adb names the device files by the names it lists itself.
bool CanPushInTree(const std::wstring& localPath);
// One local folder (no closing '\') that goes whole into a device folder's
// child of the same name, and the files below it (full local paths) that adb
// will push of it, in any order.
struct PushTreeFolder {
  std::wstring localFolder;
  std::vector<std::wstring> files;
  std::vector<std::wstring> remotes;  // each file's device path
};
// One run of "adb push D1 D2 ... DEVICE_DIR/" for folders of one local folder
// whose device folders lie in deviceParent (ending with '/', existing); for
// each folder whether all its files arrived (bridge/adb/PushBatch.h: only a run
// that ended well with each folder's full count). onFile, when given, hears
// the run's reading whenever adb names another file or its percent moves on.
using PushTreeSink = std::function<void(const PushTreeReader& run)>;
std::vector<bool> PushFoldersTogether(const std::wstring& serial, const std::vector<PushTreeFolder>& folders,
                                      const std::wstring& deviceParent, const PushTreeSink& onFile = PushTreeSink());
int InstallApk(const std::wstring& serial, const std::wstring& apkPath);  // 1 or -1
// The same install (with -r: an update keeps the game's data), with adb's own
// words when it failed; or, when adb was not run because our own copy of the
// APK for it could not be made, the temporary folder (empty when there is none).
struct ApkInstallResult : AdbResult {
  bool copyFailed = false;
  std::wstring copyFolder;
};
ApkInstallResult InstallApkResult(const std::wstring& serial, const std::wstring& apkPath);
// Every device adb lists, in whatever state; the device choice still takes ready ones only.
std::vector<DeviceState> ListDeviceStates();
// The bytes free on the device's filesystem of that folder; -1 when unknown.
long long DeviceFreeBytes(const std::wstring& serial, const std::wstring& deviceFolder);
// The room of /sdcard and /data, each only when asked for; both from one run
// of df when both are (so that the figures of one filesystem are equal).
DeviceRoom DeviceRoomFor(const std::wstring& serial, bool sdcard, bool data);
int CountFiles(const std::wstring& folder);
// The files CountFiles counts and their bytes, in one walk (the progress bar's
// sizing, which then needs no count of its own).
struct FileTreeSize {
  int files = 0;
  uint64_t bytes = 0;
};
FileTreeSize MeasureFiles(const std::wstring& folder);
// A file's size; 0 when it cannot be read.
uint64_t LocalFileSize(const std::wstring& path);
