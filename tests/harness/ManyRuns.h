#pragma once
// One small file pushed over and over through the real device routines
// against the simulated adb, with this process's handles and memory sampled
// along the way: a leak per run shows as a slope.
#include <windows.h>

#include <string>
#include <vector>

#include "tests/harness/ProcessFigures.h"

namespace harness {

struct Footprint {
  DWORD handles = 0;        // open handles (see HandleFootprint)
  SIZE_T privateBytes = 0;  // committed private memory
};

// Handles (HandleFootprint) and private memory of this process now.
Footprint TakeFootprint();

struct ManyRunsResult {
  int runs = 0;
  int failures = 0;  // pushes that did not report success
  double seconds = 0;
  std::vector<Footprint> samples;  // the first after a warm-up, then evenly spaced
};

// Sets AdbPath to the simulated adb of a fresh package folder of that name
// (harness::PackageFolder), then pushes until maxRuns runs or maxSeconds have passed.
ManyRunsResult PushRepeatedly(const std::wstring& name, int maxRuns, double maxSeconds, int sampleEvery);

// Sets AdbPath to the simulated adb of a fresh package folder of that name
// and gives the mean seconds of one run that prints nothing.
double FastAdbRunSeconds(const std::wstring& name);

}  // namespace harness
