// Start-up: from process start to the main window on screen, against what any
// program pays here for the same road: starting a small window program and
// showing its window, plus one plain run of "adb devices". Under Wine that
// floor alone is several hundred milliseconds, so the goal is measured beyond it.
#include <algorithm>
#include <chrono>

#include "BenchCommon.h"
#include "PlainRun.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Milliseconds from starting exe to a top-level window with this caption.
double ShowTime(const std::wstring& exe, const std::wstring& caption) {
  STARTUPINFOW si = {sizeof si};
  PROCESS_INFORMATION pi = {};
  std::wstring line = L"\"" + exe + L"\"";
  const auto start = Clock::now();
  if (!CreateProcessW(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
  drive::WindowQuery query;
  query.caption = caption;
  query.processId = pi.dwProcessId;
  HWND window = nullptr;
  while (!window && Clock::now() - start < std::chrono::seconds(20)) {
    const auto found = drive::FindTopWindows(query);
    if (!found.empty()) window = found.front();
  }
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  TerminateProcess(pi.hProcess, 0);
  WaitForSingleObject(pi.hProcess, 10000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return window ? ms : -1;
}

}  // namespace

int wmain() {
  const int kRounds = 5;
  std::vector<double> startups, floors, devices;
  for (int round = 0; round < kRounds; ++round) {
    harness::PackageFolder package(L"bench_startup");
    package.scenario.devices = {{harness::kSerial}};
    if (!bench::LayOutBenchPackage(package, {})) return 1;
    harness::TarvelRun run;
    const auto start = Clock::now();
    if (!run.Start(package)) return 1;
    drive::WindowQuery query;
    query.caption = harness::MainCaption();
    query.processId = run.id();
    HWND window = nullptr;
    while (!window && Clock::now() - start < std::chrono::seconds(20)) {
      const auto found = drive::FindTopWindows(query);
      if (!found.empty()) window = found.front();
    }
    if (!window) return 1;
    startups.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    run.CloseAndWait(window);

    const double floor = ShowTime(drive::HostPath(TARVEL_DRIVER_SAMPLE), L"驱动样例窗口");
    if (floor < 0) return 1;
    floors.push_back(floor);
    const auto adbStart = Clock::now();
    PlainRun(package.path() + L"adb.exe", L"adb devices", package.path(), false);
    devices.push_back(std::chrono::duration<double, std::milli>(Clock::now() - adbStart).count());
  }
  const double startup = Median(startups), floor = Median(floors), adb = Median(devices);
  std::printf(
      "start-up, median of %d: main window after %.0f ms; a bare window program %.0f ms; "
      "a plain \"adb devices\" run %.0f ms\n",
      kRounds, startup, floor, adb);
  const double beyond = startup - floor - adb;
  bench::Report("start-up beyond a bare window program and the adb devices run", beyond, "ms", "<= 150 ms",
                beyond <= 150);
  return 0;
}
