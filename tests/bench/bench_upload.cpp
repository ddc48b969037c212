// Upload overhead: an unattended upload of 1,000 small files against the
// same adb runs made one after another by a plain loop, and Tarvel's own CPU
// time per file (adb's not included).
#include <chrono>

#include "BenchCommon.h"

namespace {

// One run the plain way: CreateProcess, read the pipe to its end, wait.
double PlainRun(const std::wstring& exe, const std::wstring& commandLine, const std::wstring& folder) {
  const auto start = std::chrono::steady_clock::now();
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  CreatePipe(&readEnd, &writeEnd, &inherit, 0);
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_HIDE;
  si.hStdOutput = si.hStdError = writeEnd;
  std::wstring line = commandLine;
  PROCESS_INFORMATION pi = {};
  if (CreateProcessW(exe.c_str(), &line[0], nullptr, nullptr, TRUE, CREATE_NEW_CONSOLE, nullptr, folder.c_str(), &si,
                     &pi)) {
    CloseHandle(writeEnd);
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  } else {
    CloseHandle(writeEnd);
  }
  CloseHandle(readEnd);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int wmain() {
  const int kFiles = 1000;
  e2e::PackageFolder package(L"bench_upload");
  package.scenario.devices = {{faults::kSerial}};
  if (!faults::LayOut(package, "com.bench.game", bench::ManySmallFiles(kFiles))) return 1;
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
  for (const auto& run : runs) plainSeconds += PlainRun(package.path() + L"adb.exe", run.commandLine, package.path());

  std::printf("upload of %d files: %zu adb runs, job %.2f s, plain loop %.2f s, Tarvel CPU %.2f s\n", kFiles,
              runs.size(), jobSeconds, plainSeconds, job.cpuSeconds);
  const double ratio = jobSeconds / plainSeconds;
  bench::Report("upload overhead (job / plain runs)", ratio, "", "<= 1.10", ratio <= 1.10);
  const double cpuPerFile = job.cpuSeconds * 1000 / kFiles;
  bench::Report("Tarvel CPU per file, outside adb", cpuPerFile, "ms", "<= 2 ms", cpuPerFile <= 2.0);
  return 0;
}
