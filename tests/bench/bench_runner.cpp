// Prints how RunCaptured compares with the plainest way of doing the same:
//   start ratio   RunCaptured / CreateProcess-and-wait of a child that prints nothing (goal <= 1.05)
//   wait CPU      caller CPU while the child sleeps 3 s, in % of wall time (goal <= 1 %)
//   throughput    capture of 256 MB / a blocking ReadFile loop on an anonymous pipe (goal >= 0.8)
//   memory        peak memory of the capture / output size
#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <atomic>
#include <thread>

#include "bridge/UnitAdb.h"
#include "PlainRun.h"
#include "tests/fakeadb/FakeAdbScenario.h"
#include "tests/harness/ProcessFigures.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

using harness::CpuSeconds;

size_t MemoryBytes() {
  PROCESS_MEMORY_COUNTERS pmc = {};
  pmc.cb = sizeof pmc;
  GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
  return pmc.PagefileUsage > 0 ? pmc.PagefileUsage : pmc.WorkingSetSize;
}

// Wine reports no peak figures, so the current use is sampled while the call runs.
class PeakSampler {
 public:
  PeakSampler()
      : base_(MemoryBytes()), thread_([this] {
          while (!stop_) {
            const size_t now = MemoryBytes();
            if (now > peak_) peak_ = now;
            Sleep(5);
          }
        }) {}
  size_t Stop() {
    stop_ = true;
    thread_.join();
    return peak_ > base_ ? peak_ - base_ : 0;
  }

 private:
  size_t base_;
  std::atomic<size_t> peak_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace

int wmain() {
  const std::wstring exe = fakeadb::FakeAdbExe();
  const std::wstring folder = exe.substr(0, exe.find_last_of(L'\\') + 1);

  PeakSampler sampler;
  auto start = Clock::now();
  const size_t captured = RunCaptured(exe, L"adb fake mb:256", folder).size();
  const double captureTime = Seconds(start);
  const double memory = static_cast<double>(sampler.Stop()) / (256.0 * 1048576.0);

  start = Clock::now();
  const size_t plainBytes = PlainRun(exe, L"adb fake mb:256", L"", true);
  const double plainTime = Seconds(start);

  const int runs = 20;
  RunCaptured(exe, L"adb fake", folder);
  start = Clock::now();
  for (int i = 0; i < runs; ++i) RunCaptured(exe, L"adb fake", folder);
  const double ours = Seconds(start);
  start = Clock::now();
  for (int i = 0; i < runs; ++i) PlainRun(exe, L"adb fake", L"", false);
  const double bare = Seconds(start);

  const double cpu0 = CpuSeconds();
  start = Clock::now();
  RunCaptured(exe, L"adb fake sleep:3000", folder);
  const double wall = Seconds(start);
  const double cpu = CpuSeconds() - cpu0;

  std::printf("start ratio (RunCaptured / bare CreateProcess+wait, %d runs): %.3f  (goal <= 1.05)\n", runs,
              ours / bare);
  std::printf("caller CPU while the child sleeps %.1f s: %.2f %% of wall  (goal <= 1 %%)\n", wall, 100.0 * cpu / wall);
  std::printf("capture of 256 MB: %.2f s, plain read loop %.2f s, ratio %.3f  (goal >= 0.8)%s\n", captureTime,
              plainTime, plainTime / captureTime,
              captured == 256u * 1048576u && plainBytes == captured ? "" : "  SIZE MISMATCH");
  std::printf("peak memory of the capture / output size: %.2f\n", memory);
  return 0;
}
