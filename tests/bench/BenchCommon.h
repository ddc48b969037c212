#pragma once
// What the benchmarks share: one printed line per figure with its goal, the
// timing of a whole Tarvel run, and a package of many small files.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "TestData.h"
#include "tests/harness/ProcessFigures.h"

namespace bench {

// Wall seconds of one call of work.
template <class Work>
double TimeSeconds(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
double Median(std::vector<double> values);

// "name: value unit (goal ...) met|NOT MET"; an unmet goal is a finding.
void Report(const char* name, double value, const char* unit, const char* goal, bool met);

// A Tarvel run watched from outside: wall time to its end, its own CPU time
// (children not included) and its peak working set, sampled while it runs.
struct RunFigures {
  bool ended = false;
  double wallSeconds = 0;
  double cpuSeconds = 0;
  SIZE_T peakWorkingSet = 0;
};
// Runs Tarvel in the package (commandTail " x": unattended) to its end,
// answering boxes with OK/Cancel as RunUnattended does.
RunFigures RunTarvel(const harness::PackageFolder& package, const std::wstring& commandTail, DWORD timeoutMs);

// The package of every benchmark: its description, game.apk and the files,
// laid out with Tarvel and the simulated adb.
bool LayOutBenchPackage(harness::PackageFolder& package, const std::vector<harness::DataFile>& files);
// count small files in folders of 100 below sdcard.
std::vector<harness::DataFile> ManySmallFiles(int count);

// A process's CPU time so far, kernel and user (its children not included).
using harness::CpuSeconds;

// Seconds of a run of the simulated adb as it recorded them.
double RunSeconds(const fakeadb::Run& run);
// From the start of the first recorded run to the end of the last.
double SpanSeconds(const std::vector<fakeadb::Run>& runs);

}  // namespace bench
