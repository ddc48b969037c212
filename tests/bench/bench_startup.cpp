// Start-up: from process start to the main window on screen, against the
// time of the "adb devices" run that the window's creation makes.
#include <algorithm>
#include <chrono>

#include "BenchCommon.h"

int wmain() {
  const int kRounds = 5;
  std::vector<double> startups, devices;
  for (int round = 0; round < kRounds; ++round) {
    e2e::PackageFolder package(L"bench_startup");
    package.scenario.devices = {{faults::kSerial}};
    if (!faults::LayOut(package, "com.bench.game", {})) return 1;
    e2e::TarvelRun run;
    const auto start = std::chrono::steady_clock::now();
    if (!run.Start(package)) return 1;
    drive::WindowQuery query;
    query.caption = e2e::MainCaption();
    query.processId = run.id();
    HWND window = nullptr;
    while (!window && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
      const auto found = drive::FindTopWindows(query);
      if (!found.empty()) window = found.front();
    }
    const double shown = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!window) return 1;
    for (const auto& r : package.AdbRuns()) {
      if (r.argv.size() == 2 && r.argv[1] == L"devices") devices.push_back(bench::RunSeconds(r));
    }
    startups.push_back(shown);
    run.CloseAndWait(window);
  }
  if (devices.empty()) return 1;
  std::sort(startups.begin(), startups.end());
  std::sort(devices.begin(), devices.end());
  const double startup = startups[startups.size() / 2] * 1000, adb = devices[devices.size() / 2] * 1000;
  std::printf("start-up, median of %d: window shown after %.0f ms, adb devices took %.0f ms\n", kRounds, startup, adb);
  bench::Report("start-up beyond the adb devices run", startup - adb, "ms", "<= 150 ms", startup - adb <= 150);
  return 0;
}
