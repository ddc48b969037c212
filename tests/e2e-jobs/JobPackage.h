#pragma once
// A game package with every kind of data the install jobs upload, and what
// the jobs asked of the simulated adb, for the end-to-end tests of both jobs.
#include <string>
#include <vector>

#include "E2E.h"

namespace jobs_e2e {

extern const wchar_t kSerial[];   // the one device of most tests
extern const char kObbId[];
extern const wchar_t kTutorial[];
extern const wchar_t kTutorialViewer[];   // Notepad's caption for it

// The package's files: relative path in the package and content. The OBB
// files, then the sdcard tree (nested, Chinese, hidden and hostile names).
struct PackageFile {
  std::wstring relative;
  std::string bytes;
};
const std::vector<PackageFile>& ObbFiles();
const std::vector<PackageFile>& TreeFiles();
// Folders of the tree that hold nothing, relative to the package.
const std::vector<std::wstring>& EmptyTreeFolders();

// The running test's name, for its package folder.
std::wstring TestName();

// Writes the description (APK demo.apk, the given id), the APK, the OBB
// files, the tree and the tutorial, and installs Tarvel and the simulated adb
// with the package's scenario.
bool LayOut(e2e::PackageFolder& package, const std::string& obbId = kObbId);

// One run of adb that changes a device, in the order they ran.
struct DeviceRun {
  std::wstring serial;
  std::wstring verb;     // "install", "push" or "mkdir"
  std::wstring local;    // push and install: the local path
  std::wstring device;   // push: the device file; mkdir: the folder
};
std::vector<DeviceRun> DeviceRuns(const e2e::PackageFolder& package);

// The device path of a package file of the tree ("sdcard\a\b" is "/sdcard/a/b")
// and of an OBB file.
std::wstring TreeTarget(const std::wstring& relative);
std::wstring ObbTarget(const std::wstring& relative, const std::string& obbId = kObbId);
// The bytes of a device file, or "<missing>".
std::string DeviceBytes(const e2e::PackageFolder& package, const std::wstring& serial, const std::wstring& devicePath);
bool DeviceFolderExists(const e2e::PackageFolder& package, const std::wstring& serial, const std::wstring& devicePath);

// Answers the box and waits for it to go.
bool Answer(const drive::MessageBoxInfo& box, int buttonId);

}  // namespace jobs_e2e
