#pragma once
// A game package with every kind of data the install jobs upload, and what
// the jobs asked of the simulated adb, for the tests of both jobs with the
// simulated adb and with Google's.
#include <string>
#include <vector>

#include "TestData.h"

namespace harness {

extern const char kObbId[];
extern const wchar_t kTutorial[];
extern const wchar_t kTutorialViewer[];  // Notepad's caption for it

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

// One run of adb that changes a device, in the order they ran.
struct DeviceRun {
  std::wstring serial;
  std::wstring verb;    // "install", "push" or "mkdir"
  std::wstring local;   // push and install: the local path
  std::wstring device;  // push: the device file; mkdir: the folder
};
std::vector<DeviceRun> DeviceRuns(const PackageFolder& package);

// The device path of a package file of the tree ("sdcard\a\b" is "/sdcard/a/b")
// and of an OBB file.
std::wstring TreeTarget(const std::wstring& relative);
std::wstring ObbTarget(const std::wstring& relative, const std::string& obbId = kObbId);

}  // namespace harness
