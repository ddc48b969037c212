#include "BenchCommon.h"

#include <psapi.h>

#include <algorithm>
#include <chrono>

namespace bench {

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

void Report(const char* name, double value, const char* unit, const char* goal, bool met) {
  std::printf("%-44s %12.3f %-6s (goal %s)  %s\n", name, value, unit, goal, met ? "met" : "NOT MET");
  std::fflush(stdout);
}

namespace {

void SamplePeak(HANDLE process, SIZE_T& peak) {
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(process, &memory, sizeof memory)) {
    peak = std::max({peak, memory.PeakWorkingSetSize, memory.WorkingSetSize});
  }
}

}  // namespace

RunFigures RunTarvel(const harness::PackageFolder& package, const std::wstring& commandTail, DWORD timeoutMs) {
  RunFigures figures;
  harness::TarvelRun run;
  const auto start = std::chrono::steady_clock::now();
  if (!run.Start(package, commandTail)) return figures;
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | SYNCHRONIZE, FALSE, run.id());
  if (!process) return figures;
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  while (GetTickCount64() < end) {
    SamplePeak(process, figures.peakWorkingSet);
    drive::MessageBoxInfo box;
    if (drive::WaitMessageBox(run.id(), 0, box)) {
      drive::AnswerMessageBox(box, box.buttons.size() > 1 ? IDCANCEL : IDOK);
    }
    if (WaitForSingleObject(process, 20) == WAIT_OBJECT_0) {
      figures.ended = true;
      break;
    }
  }
  figures.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  figures.cpuSeconds = CpuSeconds(process);
  CloseHandle(process);
  return figures;
}

bool LayOutBenchPackage(harness::PackageFolder& package, const std::vector<harness::DataFile>& files) {
  return harness::LayOut(package, harness::IniText(L"故障测试", "game.apk", "com.bench.game"), L"game.apk", files);
}

std::vector<harness::DataFile> ManySmallFiles(int count) {
  std::vector<harness::DataFile> files;
  for (int i = 0; i < count; ++i) {
    files.push_back({L"sdcard\\d" + std::to_wstring(i / 100) + L"\\f" + std::to_wstring(i) + L".txt",
                     harness::Bytes(32, static_cast<char>(i))});
  }
  return files;
}

double RunSeconds(const fakeadb::Run& run) { return (run.endTime - run.startTime) / 1e7; }

double SpanSeconds(const std::vector<fakeadb::Run>& runs) {
  if (runs.empty()) return 0;
  return (runs.back().endTime - runs.front().startTime) / 1e7;
}

}  // namespace bench
