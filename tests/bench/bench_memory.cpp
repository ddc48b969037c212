// Memory: Tarvel's peak working set for a 2 GB OBB push against a 1 KB one
// (nothing may grow with the file), and for an adb run that prints 100 MB.
#include "BenchCommon.h"

namespace {

// A file of that size without writing it (sparse where the file system allows).
bool SparseFile(const std::wstring& path, long long size) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER end;
  end.QuadPart = size;
  const bool ok = SetFilePointerEx(h, end, nullptr, FILE_BEGIN) && SetEndOfFile(h);
  CloseHandle(h);
  return ok;
}

double Peak(const wchar_t* name, long long obbSize, bool flood) {
  harness::PackageFolder package(name);
  package.scenario.devices = {{harness::kSerial}};
  package.scenario.storePushes = false;
  if (flood) package.scenario.onCommand = {{L"devices", L"mb:100"}};
  if (!bench::LayOutBenchPackage(package, {}) || !SparseFile(package.path() + L"main.1.com.bench.game.obb", obbSize)) {
    return -1;
  }
  const bench::RunFigures run = bench::RunTarvel(package, L" x", 600000);
  return run.ended ? run.peakWorkingSet / 1048576.0 : -1;
}

}  // namespace

int wmain() {
  const double small = Peak(L"bench_memory_small", 1024, false);
  const double large = Peak(L"bench_memory_2gb", 2048LL * 1048576, false);
  const double flood = Peak(L"bench_memory_flood", 1024, true);
  std::printf("peak working set: 1 KB OBB %.1f MB, 2 GB OBB %.1f MB, 100 MB adb output %.1f MB\n", small, large, flood);
  if (small < 0 || large < 0 || flood < 0) return 1;
  bench::Report("growth of the peak for a 2 GB OBB push", large - small, "MB", "<= 16 MB", large - small <= 16);
  bench::Report("peak for a 100 MB adb output", flood, "MB", "<= 300 MB", flood <= 300);
  return 0;
}
