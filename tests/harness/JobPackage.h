#pragma once
// A game package with every kind of data the install jobs upload, and what
// the jobs asked of the simulated adb, for the tests of both jobs with the
// simulated adb and with Google's.
#include <string>
#include <vector>

#include "TestData.h"

namespace harness {

extern const char kObbId[];

// The package's files: the OBB files, then the sdcard tree (nested, Chinese,
// hidden and hostile names).
const std::vector<DataFile>& ObbFiles();
const std::vector<DataFile>& TreeFiles();
// Folders of the tree that hold nothing, relative to the package.
const std::vector<std::wstring>& EmptyTreeFolders();

// Writes the description (APK demo.apk, the given id), the APK, the OBB
// files, the tree and the tutorial, and installs Tarvel and the simulated adb
// with the package's scenario.
bool LayOutJobPackage(PackageFolder& package, const std::string& obbId = kObbId);

// What adb runs did to a device, in the order they ran: a run that pushes
// several files, or makes several folders, gives one entry for each.
struct DeviceRun {
  std::wstring serial;
  std::wstring verb;    // "install", "push" or "mkdir"
  std::wstring local;   // push and install: the local path
  std::wstring device;  // push: the device file; mkdir: the folder
  size_t run = 0;       // which adb run it was (its place in the simulated adb's log)
};
std::vector<DeviceRun> DeviceRuns(const PackageFolder& package);

// The device path of a package file of the tree ("sdcard\a\b" is "/sdcard/a/b")
// and of an OBB file.
std::wstring TreeTarget(const std::wstring& relative);
std::wstring ObbTarget(const std::wstring& relative, const std::string& obbId = kObbId);
// Where any package file lands: "sdcard\..." in the tree, a top file in the OBB folder.
std::wstring DeviceTarget(const std::wstring& relative, const std::wstring& obbId);

// Every file of the list that has no byte-exact copy on the device.
std::vector<std::wstring> MissingOnDevice(const PackageFolder& package, const std::vector<DataFile>& files,
                                          const std::wstring& obbId, const std::wstring& serial = kSerial);
// What of the job package (OBB files, tree, empty folders) did not arrive
// on that device, one name a line (UTF-8): empty when everything did.
std::string JobPackageNotArrived(const PackageFolder& package, const std::wstring& serial = kSerial,
                                 const std::string& obbId = kObbId);
// Entries of that verb ("push": files pushed, once for each time a run
// tried one; "install"; "mkdir": folders asked for), of any device.
int CountDeviceRuns(const PackageFolder& package, const std::wstring& verb);
// The files that adb runs tried to push, each device file once.
int CountPushedFiles(const PackageFolder& package);
// The adb runs of that verb, however many files or folders each took.
int CountAdbRuns(const PackageFolder& package, const std::wstring& verb);
// The pushes of a job that uploads the whole job package once.
int JobPackagePushes();

}  // namespace harness
