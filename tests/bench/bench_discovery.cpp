// The connect step with emulator discovery against the one it replaces, each
// round both ways in turn, medians of the rounds (simulated adb):
//   no device anywhere: AcquireDevices (both lists, the plain connect beside
//     the port probe) beyond "adb devices" twice and one "adb connect
//     127.0.0.1"; goal: at most one more adb run plus 300 ms
//   one emulator listening on its own port: AcquireDevices until it returns
//     that emulator, beyond the same; goal: at most two more adb runs
// Under Wine a refused local connect fails at once; on Windows it takes about
// a second, which the probe's fixed wait (200 ms) bounds.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "bridge/UnitAdb.h"
#include "bridge/adb/AdbCommands.h"
#include "tests/fakeadb/FakeAdbScenario.h"
#include "tests/fakeadb/LocalListener.h"

namespace {

using bench::Median;
// A package folder with the simulated adb as its adb.exe and AdbPath at it.
struct Package {
  Package() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder = std::wstring(temp) + L"tarvel-bench-discovery-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    fakeadb::ClearState(folder);
    CreateDirectoryW(folder.c_str(), nullptr);
    ok = fakeadb::InstallAsAdb(folder);
    AdbPath = folder + L"adb.exe";
    scenario.stateFolder = folder + L"state\\";
    scenario.daemonRunning = true;
  }
  ~Package() { fakeadb::ClearState(folder); }
  // Forgets what earlier rounds attached.
  void Reset() {
    fakeadb::ClearState(scenario.stateFolder);
    scenario.Write(folder + L"fakeadb.ini");
  }
  std::wstring folder;
  fakeadb::Scenario scenario;
  bool ok = false;
};

}  // namespace

int wmain() {
  Package package;
  if (!package.ok) {
    std::printf("bench_discovery: the simulated adb is missing\n");
    return 1;
  }
  const fakeadb::LocalListener emulator(fakeadb::EmulatorTablePorts());
  if (emulator.port() == 0) {
    std::printf("bench_discovery: every port of the emulator table is in use here\n");
    return 1;
  }
  const std::wstring serial = L"127.0.0.1:" + std::to_wstring(emulator.port());

  const int rounds = 15;
  std::vector<double> adbRun, today, noDevice, found;
  bool allFound = true;
  package.Reset();
  RunAdb(DevicesCommand());  // the first run pays for loading the simulator
  for (int i = 0; i < rounds; ++i) {
    package.scenario.emulatorPorts.clear();
    package.Reset();
    adbRun.push_back(bench::TimeSeconds([] { RunAdb(DevicesCommand()); }));
    today.push_back(bench::TimeSeconds([] {
      RunAdb(DevicesCommand());
      RunAdb(ConnectCommand());
      RunAdb(DevicesCommand());
    }));
    noDevice.push_back(bench::TimeSeconds([] { AcquireDevices(); }));

    package.scenario.emulatorPorts = {emulator.port()};
    package.Reset();
    std::vector<std::wstring> got;
    found.push_back(bench::TimeSeconds([&got] { got = AcquireDevices(); }));
    allFound = allFound && got == std::vector<std::wstring>{serial};
  }

  const double run = Median(adbRun), before = Median(today);
  const double extra = Median(noDevice) - before, extraFound = Median(found) - before;
  std::printf("one adb run %.0f ms; today's no-device path (devices, connect, devices) %.0f ms\n", run * 1000,
              before * 1000);
  const std::string goalNone =
      "<= 1 adb run + 300 ms = " + std::to_string(static_cast<int>((run + 0.3) * 1000)) + " ms";
  bench::Report("no device: beyond today's path", extra * 1000, "ms", goalNone.c_str(), extra <= run + 0.3);
  char goalRatio[64];
  std::snprintf(goalRatio, sizeof goalRatio, "<= %.2f, the same bound", (before + run + 0.3) / before);
  bench::Report("no device: ratio to today's path", Median(noDevice) / before, "", goalRatio, extra <= run + 0.3);
  const std::string goalFound = "<= 2 adb runs = " + std::to_string(static_cast<int>(2 * run * 1000)) + " ms";
  bench::Report("emulator on its port: found, beyond today's", extraFound * 1000, "ms", goalFound.c_str(),
                allFound && extraFound <= 2 * run);
  if (!allFound) std::printf("the emulator on %ls was not found every time\n", serial.c_str());
  return 0;
}
