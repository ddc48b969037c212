#include "ManyRuns.h"

#include <psapi.h>

#include <chrono>

#include "bridge/UnitAdb.h"
#include "Harness.h"
#include "tests/fakeadb/FakeAdbScenario.h"

namespace harness {

Footprint TakeFootprint() {
  Footprint f;
  f.handles = HandleFootprint();
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory)) {
    // Wine leaves PrivateUsage at 0; the pagefile figure is the same commit charge.
    f.privateBytes = memory.PrivateUsage ? memory.PrivateUsage : memory.PagefileUsage;
  }
  return f;
}

ManyRunsResult PushRepeatedly(const std::wstring& name, int maxRuns, double maxSeconds, int sampleEvery) {
  ManyRunsResult result;
  const std::wstring serial = L"emulator-5554";
  PackageFolder package(name);
  package.scenario.devices = {{serial}};
  if (!package.InstallAdb() || !package.WriteFile(L"data.bin", std::string(512, 'd'))) return result;
  AdbPath = package.AdbExe();
  const std::wstring folder = package.path();
  const fakeadb::Scenario& scenario = package.scenario;

  auto push = [&] { return PushFile(serial, folder + L"data.bin", L"/sdcard/data.bin") == 1; };
  for (int i = 0; i < 5; ++i) push();  // first-use allocations are not a leak
  result.samples.push_back(TakeFootprint());
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  while (result.runs < maxRuns && elapsed() < maxSeconds) {
    if (!push()) ++result.failures;
    ++result.runs;
    if (result.runs % sampleEvery == 0) result.samples.push_back(TakeFootprint());
    // The log grows with every run; it is not what is measured here.
    if (result.runs % 500 == 0) DeleteFileW((scenario.stateFolder + L"log.txt").c_str());
  }
  result.seconds = elapsed();
  return result;
}

double FastAdbRunSeconds(const std::wstring& name) {
  PackageFolder package(name);
  package.InstallAdb();
  AdbPath = package.AdbExe();
  const int runs = 100;
  RunAdb(L"adb fake");
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) RunAdb(L"adb fake");
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

}  // namespace harness
