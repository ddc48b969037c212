#pragma once
// The bridge with Google's adb.exe as AdbPath, talking to simulated devices
// that run_tests.py started: their serials, storage folders and request logs
// come from the environment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/qvString.h"

struct SimDevice {
  std::wstring serial;
  std::wstring storage;  // Windows path of the folder that holds the device's "/"
  std::wstring log;
};

// The device run_tests.py started as NAME (lower case), or a failure.
SimDevice Sim(const char* name);
std::wstring WorkFolder();  // ends with a backslash

// The host path of an absolute device path. Names that Windows forbids
// ("*:<>?|\) are reached through their Wine short names.
std::wstring HostPath(const SimDevice& device, const std::wstring& devicePath);
bool DeviceFileIs(const SimDevice& device, const std::wstring& devicePath, const std::string& bytes);
bool DeviceFileExists(const SimDevice& device, const std::wstring& devicePath);
bool DeviceFolderExists(const SimDevice& device, const std::wstring& devicePath);
std::vector<std::wstring> DeviceFolderNames(const SimDevice& device, const std::wstring& devicePath);

// The device's log lines from this position on, and the position of its end.
std::vector<std::string> LogLinesFrom(const SimDevice& device, size_t from);
size_t LogSize(const SimDevice& device);

// A local file in the work folder with these bytes; its full path.
std::wstring LocalFile(const std::wstring& name, const std::string& bytes);

// The smallest APK the simulated device's pm accepts: a zip that holds
// AndroidManifest.xml.
std::string GoodApk();

class RealAdbTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // Fails for every request in which the device's sh would have
  // interpreted anything; the log says what and where.
  void ExpectNothingInterpreted(const SimDevice& device);
  std::vector<std::string> NewLogLines(const SimDevice& device, const char* kind);

 private:
  std::vector<std::pair<std::wstring, size_t>> logStart;
};
