#pragma once
// The tests' side of the simulated adb (Windows only): write a scenario, put
// the simulator beside a program as its adb.exe, read back what it recorded.
//
//   fakeadb::Scenario s;
//   s.stateFolder = folder + L"state\\";
//   s.devices = {{L"emulator-5554", L"device"}};
//   s.Write(packageFolder + L"fakeadb.ini");
//   fakeadb::InstallAsAdb(packageFolder);
//   ... run the program under test ...
//   auto runs = fakeadb::ReadLog(s.stateFolder);
#include <windows.h>

#include <string>
#include <vector>

#include "support/qvString.h"
#include "tests/fakeadb/FakeAdbFormat.h"
#include "tests/harness/Files.h"

namespace fakeadb {

struct Device {
  std::wstring serial;
  std::wstring state = L"device";  // "device", "offline", "unauthorized", ...
  int android = 10;                // 6 and older: push installs, pm's own lines, toolbox's df
  bool hasGame = false;            // the game is installed already
  // What df reports free on /sdcard and /data; -1: 20 GB of 25.
  long long sdcardFree = -1, dataFree = -1;
  bool refusesPushes = false;  // every push to it fails with "Permission denied"
  // From this many pushes that reached it on, this device alone is gone. -1: never.
  long goneAfterPushes = -1;
  // Bytes the running device writes between two runs of df (each run shows
  // that much less free on both than the one before; one run shows both at
  // the same moment); 0: none.
  long long dfDrift = 0;
};

enum class ConnectResult { Nothing, Appears, Fails };

struct Scenario {
  // Holds the log, the daemon and connection marks and every device's storage
  // (devices\<serial>\sdcard\...). Must end with a backslash; Write creates it.
  std::wstring stateFolder;
  std::vector<Device> devices;
  // What "adb connect 127.0.0.1" does: Appears adds 127.0.0.1:5555 as a
  // ready device ("connected to ...", then "already connected to ...").
  ConnectResult connect = ConnectResult::Nothing;
  bool installFails = false;
  // The package manager's answer to every install, "CODE" or "CODE: detail"
  // (an older device prints only the code); empty: success.
  std::wstring installFailure;
  // The push of this local file name fails with adb's error: the text after
  // "failed to copy 'L' to 'R': " (e.g. "remote No space left on device"),
  // or a whole line beginning with "adb: " printed instead of any summary.
  struct PushError {
    std::wstring name;
    std::wstring error;
  };
  std::vector<PushError> pushErrors;
  // Local file names (the part after the last backslash) whose push the
  // device refuses with "Permission denied" after the summary line.
  std::vector<std::wstring> failingPushes;
  // false: the first command prints the daemon start lines on stderr.
  bool daemonRunning = false;
  std::wstring lineEnd = L"\r\n";  // also L"\n" or L"\r\r\n"
  // Runner behaviours done before every command, in order:
  // out:TEXT, err:TEXT, hex:BYTES, mb:N, sleep:MS, holder:MS, cwd, exit:N.
  std::vector<std::wstring> script;
  // Actions done only before a command of one verb ("devices", "push",
  // "shell", "install", "connect"), after the script; the same actions plus
  // part:TEXT (no line end) and crash (dies as by an access violation).
  struct OnCommand {
    std::wstring verb;
    std::wstring action;
  };
  std::vector<OnCommand> onCommand;
  // From this many pushes that reached the device on, the device is gone:
  // not listed, and every command for it fails. -1: never.
  long vanishAfterPushes = -1;
  // false: pushes are read whole but nothing is stored (large files).
  bool storePushes = true;
  // Local ports where an emulator listens: "adb connect 127.0.0.1:PORT"
  // attaches it as the ready device 127.0.0.1:PORT. The test itself listens
  // on the port (LocalListener.h), so the program's own probe finds it.
  std::vector<int> emulatorPorts;
  // Ports that accept a connection and never answer: the connect waits
  // silentMs (adb's own wait for the device's answer), then fails.
  std::vector<int> silentPorts;
  unsigned long silentMs = 10000;
  // adb 1.0.40 prints "[ NN%] REMOTE" after each 64 KiB of a push, also into
  // a pipe; false: only the summary, as adb 1.0.41 and later do there.
  bool progressLines = false;
  bool client40 = false;  // adb.exe 1.0.40's push summaries, else 1.0.41's
  // Bytes per second a push may take (a slow device); 0: as fast as it goes.
  unsigned long long pushRate = 0;

  void Write(const std::wstring& scenarioFile) const;
};

// One run of the simulator as it recorded it.
struct Run {
  std::wstring commandLine;        // GetCommandLineW as received
  std::vector<std::wstring> argv;  // split by the Microsoft rules
  bool crtAgrees = true;           // the C runtime's argv was the same
  std::wstring currentFolder;
  std::wstring shellCommand;             // the joined words after "shell"
  std::vector<std::wstring> injections;  // what the device's sh would have interpreted
  int exitCode = 0;
  // When the run began and wrote its record (system time, 100 ns units).
  unsigned long long startTime = 0, endTime = 0;
};

std::vector<Run> ReadLog(const std::wstring& stateFolder);
// Every injection of every run, in order.
std::vector<std::wstring> Injections(const std::wstring& stateFolder);
// The Windows path of a device path ("/sdcard/a b") in a device's storage.
std::wstring DeviceFile(const std::wstring& stateFolder, const std::wstring& serial, const std::wstring& devicePath);
// The simulator's own path (built with the tests).
std::wstring FakeAdbExe();
// Copies the simulator into the folder as adb.exe; true on success.
bool InstallAsAdb(const std::wstring& folder);
// Removes the state of earlier runs (log, marks, device storage).
void ClearState(const std::wstring& stateFolder);

// ---- implementation ---------------------------------------------------

namespace detail {

inline std::vector<std::wstring> Lines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace detail

inline void Scenario::Write(const std::wstring& scenarioFile) const {
  std::wstring text = L"state=" + EscapeField(stateFolder) + L"\n";
  for (const auto& d : devices) text += L"device=" + EscapeField(d.serial) + L"\t" + EscapeField(d.state) + L"\n";
  text += std::wstring(L"connect=") +
          (connect == ConnectResult::Appears ? L"appears"
           : connect == ConnectResult::Fails ? L"fails"
                                             : L"nothing") +
          L"\n";
  text += std::wstring(L"install=") + (installFails ? L"fail" : L"success") + L"\n";
  for (const auto& f : failingPushes) text += L"pushfail=" + EscapeField(f) + L"\n";
  if (!installFailure.empty()) text += L"installfail=" + EscapeField(installFailure) + L"\n";
  for (const auto& e : pushErrors) text += L"pusherror=" + EscapeField(e.name) + L"\t" + EscapeField(e.error) + L"\n";
  for (const auto& d : devices) {
    text += L"android=" + EscapeField(d.serial) + L"\t" + std::to_wstring(d.android) + L"\n";
    if (d.hasGame) text += L"installed=" + EscapeField(d.serial) + L"\n";
    if (d.sdcardFree >= 0)
      text += L"free=" + EscapeField(d.serial) + L"\t/sdcard\t" + std::to_wstring(d.sdcardFree) + L"\n";
    if (d.dataFree >= 0) text += L"free=" + EscapeField(d.serial) + L"\t/data\t" + std::to_wstring(d.dataFree) + L"\n";
    if (d.refusesPushes) text += L"refuse=" + EscapeField(d.serial) + L"\n";
    if (d.goneAfterPushes >= 0)
      text += L"gone=" + EscapeField(d.serial) + L"\t" + std::to_wstring(d.goneAfterPushes) + L"\n";
    if (d.dfDrift > 0) text += L"dfdrift=" + EscapeField(d.serial) + L"\t" + std::to_wstring(d.dfDrift) + L"\n";
  }
  text += std::wstring(L"daemon=") + (daemonRunning ? L"running" : L"stopped") + L"\n";
  text += L"eol=" + EscapeField(lineEnd) + L"\n";
  for (const auto& a : script) text += L"script=" + EscapeField(a) + L"\n";
  for (const auto& o : onCommand) text += L"on=" + EscapeField(o.verb + L" " + o.action) + L"\n";
  text += L"vanish=" + std::to_wstring(vanishAfterPushes) + L"\n";
  text += std::wstring(L"store=") + (storePushes ? L"yes" : L"no") + L"\n";
  for (const int p : emulatorPorts) text += L"emulator=" + std::to_wstring(p) + L"\n";
  for (const int p : silentPorts) text += L"silent=" + std::to_wstring(p) + L"\n";
  text += L"silentms=" + std::to_wstring(silentMs) + L"\n";
  text += std::wstring(L"progress=") + (progressLines ? L"lines" : L"summary") + L"\n";
  text += std::wstring(L"client=") + (client40 ? L"40" : L"41") + L"\n";
  text += L"rate=" + std::to_wstring(pushRate) + L"\n";
  harness::ForceFolder(stateFolder.substr(0, stateFolder.size() - 1));
  for (const auto& d : devices) {
    harness::ForceFolder(DeviceRoot(stateFolder, d.serial) + L"sdcard");
  }
  harness::WriteAll(scenarioFile, WideToUtf8(text));
}

inline std::vector<Run> ReadLog(const std::wstring& stateFolder) {
  std::vector<Run> runs;
  for (const auto& line : detail::Lines(Utf8ToWide(harness::ReadAll(stateFolder + L"log.txt")))) {
    const auto f = SplitFields(line);
    const std::wstring& key = f[0];
    const std::wstring value = f.size() > 1 ? f[1] : std::wstring();
    if (key == L"run") {
      runs.emplace_back();
      runs.back().commandLine = value;
    } else if (runs.empty()) {
      continue;
    } else if (key == L"arg") {
      runs.back().argv.push_back(value);
    } else if (key == L"crt") {
      runs.back().crtAgrees = value == L"same";
    } else if (key == L"cwd") {
      runs.back().currentFolder = value;
    } else if (key == L"shell") {
      runs.back().shellCommand = value;
    } else if (key == L"injection") {
      runs.back().injections.push_back(value);
    } else if (key == L"exit") {
      runs.back().exitCode = _wtoi(value.c_str());
    } else if (key == L"start") {
      runs.back().startTime = std::wcstoull(value.c_str(), nullptr, 10);
    } else if (key == L"end") {
      runs.back().endTime = std::wcstoull(value.c_str(), nullptr, 10);
    }
  }
  return runs;
}

inline std::vector<std::wstring> Injections(const std::wstring& stateFolder) {
  std::vector<std::wstring> all;
  for (const auto& r : ReadLog(stateFolder)) all.insert(all.end(), r.injections.begin(), r.injections.end());
  return all;
}

inline std::wstring DeviceFile(const std::wstring& stateFolder, const std::wstring& serial,
                               const std::wstring& devicePath) {
  return DeviceRoot(stateFolder, serial) + StorageRelative(devicePath);
}

inline std::wstring FakeAdbExe() {
#ifdef FAKEADB_EXE
  // The build gives a Linux path; Wine shows the Linux root as drive Z:.
  std::wstring path = Utf8ToWide(FAKEADB_EXE);
  if (!path.empty() && path[0] == L'/') {
    for (auto& c : path)
      if (c == L'/') c = L'\\';
    path = L"Z:" + path;
  }
  return path;
#else
  return std::wstring();
#endif
}

inline bool InstallAsAdb(const std::wstring& folder) {
  return CopyFileW(FakeAdbExe().c_str(), (folder + L"adb.exe").c_str(), FALSE) != 0;
}

inline void ClearState(const std::wstring& stateFolder) { harness::RemoveTree(stateFolder); }

}  // namespace fakeadb
