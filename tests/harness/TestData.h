#pragma once
// What the tests put into a package and look for on the device: the one
// device of most tests, a folder name per test, file contents that differ
// from file to file, and a package laid out from a list of files.
#include <string>
#include <vector>

#include "Harness.h"

namespace harness {

extern const wchar_t kSerial[];  // the one device of most tests

// The running test's suite and name, as a folder name.
std::wstring TestName();

// Bytes that differ from file to file, so a mixed-up copy shows.
std::string Bytes(size_t size, char seed);

// A file of the package: its path relative to the package folder and its
// bytes. "*.obb" at the top are OBB files, "sdcard\..." the tree.
struct DataFile {
  std::wstring relative;
  std::string bytes;
};

// Writes the description iniText, an APK named apkName and the files, then
// installs Tarvel and the simulated adb with the package's scenario.
bool LayOut(PackageFolder& package, const std::string& iniText, const std::wstring& apkName,
            const std::vector<DataFile>& files);

}  // namespace harness
