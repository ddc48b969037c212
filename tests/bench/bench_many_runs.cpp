// 10,000 adb runs (or the number given) in one process: handles and memory
// at the start and at the end.
#include <cstdio>
#include <cstdlib>

#include "BenchCommon.h"
#include "ManyRuns.h"

int wmain(int argc, wchar_t** argv) {
  const int runs = argc > 1 ? _wtoi(argv[1]) : 10000;
  const auto result = harness::PushRepeatedly(L"bench_many_runs", runs, 1e9, runs / 20 > 0 ? runs / 20 : 1);
  if (result.samples.size() < 3) return 1;
  const auto& first = result.samples[1];
  const auto& last = result.samples.back();
  std::printf("%d adb runs in %.0f s (%.1f ms each), %d failed; handles %lu -> %lu, memory %.1f -> %.1f MB\n",
              result.runs, result.seconds, result.seconds * 1000 / result.runs, result.failures, first.handles,
              last.handles, first.privateBytes / 1048576.0, last.privateBytes / 1048576.0);
  const double handles = static_cast<double>(last.handles) - first.handles;
  const double memory = (static_cast<double>(last.privateBytes) - first.privateBytes) / 1048576.0;
  bench::Report("handle growth over the runs", handles, "", "<= 16", handles <= 16);
  bench::Report("memory growth over the runs", memory, "MB", "<= 4 MB", memory <= 4);
  return 0;
}
