#pragma once
// A package of data files for the fault and hostile-package tests, one run of
// Tarvel.exe over it driven to its end, and what reached the simulated device.
#include <string>
#include <vector>

#include "E2E.h"

namespace faults {

extern const wchar_t kSerial[];
constexpr DWORD kJobWaitMs = 60000;

// A file of the package: its path relative to the package folder and its
// bytes. "*.obb" at the top are OBB files, "sdcard\..." the tree.
struct DataFile {
  std::wstring relative;
  std::string bytes;
};
// Bytes that differ from file to file, so a mixed-up copy shows.
std::string Bytes(size_t size, char seed);
// Two OBB files and a small tree with a subfolder.
std::vector<DataFile> SmallData();

// The running test's suite and name, as a folder name.
std::wstring TestName();

// Writes the description (game name, APK game.apk, the id; iniText replaces
// it when given), the APK and the files, then installs Tarvel and the
// simulated adb with the package's scenario.
bool LayOut(e2e::PackageFolder& package, const std::string& obbId, const std::vector<DataFile>& files,
            const std::string& iniText = std::string());

// Where a package file lands on the device.
std::wstring DeviceTarget(const std::wstring& relative, const std::wstring& obbId);
// The bytes of a device file, or "<missing>".
std::string DeviceBytes(const e2e::PackageFolder& package, const std::wstring& devicePath,
                        const std::wstring& serial = kSerial);
// Every file of the list that has no byte-exact copy on the device.
std::vector<std::wstring> MissingOnDevice(const e2e::PackageFolder& package, const std::vector<DataFile>& files,
                                          const std::wstring& obbId);
// Runs of "push", of any device.
int CountPushes(const e2e::PackageFolder& package);

// How a job ended, as the user saw it.
struct Verdict {
  bool ended = false;        // a verdict came (box, or the unattended run's quiet end)
  bool success = false;
  std::wstring boxText;      // the last box of the job, if any
  long exitCode = -1;        // unattended runs: the process's exit code
};

// Tarvel started without argument, the install button pressed and confirmed.
class InteractiveJob {
 public:
  bool Start(const e2e::PackageFolder& package);
  // Presses the button again and confirms (a second job beside the first).
  bool PressInstall();
  // Waits for the job's box ("安装成功。"/"安装失败。") and answers it.
  Verdict WaitVerdict(DWORD timeoutMs = kJobWaitMs);
  HWND window() const { return window_; }
  e2e::TarvelRun& run() { return run_; }

 private:
  e2e::TarvelRun run_;
  HWND window_ = nullptr;
};

// Tarvel started with an argument; runs to its end, answering the failure
// box when it comes. Success: no box, exit code 0.
Verdict RunUnattended(const e2e::PackageFolder& package, DWORD timeoutMs = kJobWaitMs);

// The Linux path of a Windows path under Wine; empty elsewhere.
std::string UnixPath(const std::wstring& path);

// A visible window of any process whose caption says a program crashed.
bool CrashWindowShown();

}  // namespace faults
