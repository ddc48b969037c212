// Upload overhead: an unattended upload of 1,000 small files against the
// same adb runs made one after another by a plain loop, and Tarvel's own CPU
// time per adb run (adb's not included) against the plain loop's own, both
// measured in this run: Wine's process times swing too much between runs for
// the absolute figure alone to say anything.
#include <chrono>

#include "BenchCommon.h"
#include "PlainRun.h"

namespace {

// One run the plain way, timed.
double PlainRunSeconds(const std::wstring& exe, const std::wstring& commandLine, const std::wstring& folder) {
  const auto start = std::chrono::steady_clock::now();
  PlainRun(exe, commandLine, folder, false);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int wmain() {
  const int kFiles = 1000;
  harness::PackageFolder package(L"bench_upload");
  package.scenario.devices = {{harness::kSerial}};
  if (!bench::LayOutBenchPackage(package, bench::ManySmallFiles(kFiles))) return 1;
  const bench::RunFigures job = bench::RunTarvel(package, L" x", 3600000);
  const auto runs = package.AdbRuns();
  if (!job.ended || runs.empty()) {
    std::printf("upload: the job did not end\n");
    return 1;
  }
  const double jobSeconds = bench::SpanSeconds(runs);

  // The same command lines again on a fresh device, one after another.
  fakeadb::ClearState(package.stateFolder());
  package.scenario.Write(package.path() + L"fakeadb.ini");
  double plainSeconds = 0;
  const double plainCpuBefore = bench::CpuSeconds(GetCurrentProcess());
  for (const auto& run : runs)
    plainSeconds += PlainRunSeconds(package.path() + L"adb.exe", run.commandLine, package.path());
  const double plainCpu = bench::CpuSeconds(GetCurrentProcess()) - plainCpuBefore;

  std::printf(
      "upload of %d files: %zu adb runs, job %.2f s, plain loop %.2f s, Tarvel CPU %.2f s, plain loop CPU %.2f s\n",
      kFiles, runs.size(), jobSeconds, plainSeconds, job.cpuSeconds, plainCpu);
  const double ratio = jobSeconds / plainSeconds;
  bench::Report("upload overhead (job / plain runs)", ratio, "", "<= 1.10", ratio <= 1.10);
  const double cpuPerRun = job.cpuSeconds * 1000 / runs.size();
  const double plainCpuPerRun = plainCpu * 1000 / runs.size();
  const double cpuRatio = plainCpuPerRun > 0 ? cpuPerRun / plainCpuPerRun : 0;
  bench::Report("Tarvel CPU per adb run / plain loop's", cpuRatio, "", "<= 1.5", plainCpuPerRun > 0 && cpuRatio <= 1.5);
  std::printf("  beside it: Tarvel %.3f ms per file, %.3f ms per adb run; plain loop %.3f ms per adb run\n",
              job.cpuSeconds * 1000 / kFiles, cpuPerRun, plainCpuPerRun);
  return 0;
}
