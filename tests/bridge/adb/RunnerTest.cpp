// RunCaptured against the simulated adb: what comes back, and that it never
// hangs on adb's habits.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "bridge/UnitAdb.h"
#include "bridge/server/AdbServerPort.h"
#include "tests/bridge/PackageFixture.h"
#include "tests/harness/ProcessFigures.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

using harness::HandleFootprint;

class RunnerTest : public PackageFixture {
 protected:
  std::wstring Run(const std::wstring& actions) { return RunCaptured(AdbPath, L"adb fake " + actions, package); }
};

TEST_F(RunnerTest, TextComesBackExactly) {
  EXPECT_EQ(Run(L""), L"");
  // stderr and stdout share the pipe in the order of writing; CR LF stays.
  EXPECT_EQ(Run(L"out:one err:two out:three"), L"one\r\ntwo\r\nthree\r\n");
  EXPECT_EQ(Run(L"out:中文😀"), L"中文😀\r\n");
  // One odd byte becomes U+FFFD; the rest of the output is kept.
  EXPECT_EQ(Run(L"hex:41ff42 out:C"), L"A\uFFFDBC\r\n");
}

TEST_F(RunnerTest, TheOutputArrivesInPiecesWhileTheChildRuns) {
  // The pieces make exactly the text returned, and the first one comes
  // while the child still sleeps, not at its end.
  std::wstring pieces;
  double firstAfter = -1;
  const auto start = Clock::now();
  const std::wstring out = RunCaptured(AdbPath, L"adb fake out:early sleep:1500 hex:41ff42 mb:2 out:late", package,
                                       [&](std::wstring_view piece) {
                                         if (firstAfter < 0) firstAfter = SecondsSince(start);
                                         pieces.append(piece);
                                       });
  EXPECT_EQ(pieces, out);
  EXPECT_EQ(out.substr(0, 7), L"early\r\n");
  EXPECT_EQ(out.size(), 7u + 3u + 2u * 1048576u + 6u);
  EXPECT_GE(firstAfter, 0);
  EXPECT_LT(firstAfter, 1.0);
  // Without a sink the same run gives the same text.
  EXPECT_EQ(Run(L"out:early hex:41ff42 mb:2 out:late"), out);
}

TEST_F(RunnerTest, FiftyMegabytesComeBackWhole) {
  const std::wstring out = Run(L"mb:50");
  ASSERT_EQ(out.size(), 50u * 1048576u);
  // The lines are numbered: a lost or repeated piece breaks the sequence.
  for (size_t line = 0; line < out.size() / 64; line += 997) {
    ASSERT_EQ(std::stoul(out.substr(line * 64, 10)), line);
  }
  EXPECT_EQ(std::stoul(out.substr(out.size() - 64, 10)), out.size() / 64 - 1);
}

TEST_F(RunnerTest, MissingProgramGivesEmptyTextAtOnce) {
  const auto start = Clock::now();
  EXPECT_EQ(RunCaptured(package + L"missing.exe", L"adb devices", package), L"");
  DeleteFileW(AdbPath.c_str());
  EXPECT_EQ(RunAdb(L"adb devices"), L"");
  EXPECT_LT(SecondsSince(start), 1.0);
}

// A missing adb.exe is told apart from one that ran and failed, and from one that ran well.
TEST_F(RunnerTest, TheResultTellsAMissingProgramFromAFailedRun) {
  const RunResult missing = RunProcess(package + L"missing.exe", L"adb devices", package, std::wstring());
  EXPECT_EQ(missing.outcome, RunResult::Outcome::ProgramMissing);
  EXPECT_FALSE(missing.Ran());
  const RunResult missingFolder =
      RunProcess(package + L"no such folder\\adb.exe", L"adb devices", package, std::wstring());
  EXPECT_EQ(missingFolder.outcome, RunResult::Outcome::ProgramMissing);

  const RunResult failed = RunProcess(AdbPath, L"adb fake out:bad exit:3", package, std::wstring());
  EXPECT_TRUE(failed.RanAndFailed());
  EXPECT_EQ(failed.exitCode, 3u);
  EXPECT_EQ(failed.output, L"bad\r\n");

  const RunResult fine = RunProcess(AdbPath, L"adb fake out:good", package, std::wstring());
  EXPECT_TRUE(fine.Ran());
  EXPECT_FALSE(fine.RanAndFailed());
  EXPECT_EQ(fine.output, L"good\r\n");
}

TEST_F(RunnerTest, GrandchildHoldingThePipeIsNotWaitedFor) {
  // Like the adb server that the first client starts: it keeps the pipe open.
  const auto start = Clock::now();
  EXPECT_EQ(Run(L"out:before holder:8000 out:after"), L"before\r\nafter\r\n");
  EXPECT_LT(SecondsSince(start), 4.0);
}

TEST_F(RunnerTest, AdbRunsInThePackageFolderWhateverTheCurrentFolder) {
  wchar_t saved[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, saved);
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  SetCurrentDirectoryW(temp);
  // A stray adb.exe in the current folder must not be the one that runs.
  const std::wstring stray = std::wstring(temp) + L"adb.exe";
  CopyFileW(fakeadb::FakeAdbExe().c_str(), stray.c_str(), FALSE);

  const std::wstring out = RunAdb(L"adb fake cwd");
  SetCurrentDirectoryW(saved);
  DeleteFileW(stray.c_str());

  const std::wstring expected = package.substr(0, package.size() - 1) + L"\r\n";
  EXPECT_EQ(_wcsicmp(out.c_str(), expected.c_str()), 0) << WideToUtf8(out);
  ASSERT_EQ(Runs().size(), 1u);  // recorded in this package's state: our adb ran
}

TEST_F(RunnerTest, ChildGetsTheEnvironmentItIsGiven) {
  const std::wstring name = L"ANDROID_ADB_SERVER_PORT";
  SetEnvironmentVariableW(name.c_str(), L"5037");
  wchar_t* strings = GetEnvironmentStringsW();
  const wchar_t* end = strings;
  while (*end) end += wcslen(end) + 1;
  const std::wstring own(strings, static_cast<size_t>(end + 1 - strings));
  FreeEnvironmentStringsW(strings);

  const std::wstring block = EnvironmentWith(own, name, L"15037");
  const std::wstring command = L"adb fake env:" + name + L" env:SystemRoot env:TEMP";
  const std::wstring given = RunCapturedWithEnvironment(AdbPath, command, package, block);
  const std::wstring inherited = RunCapturedWithEnvironment(AdbPath, command, package, L"");
  SetEnvironmentVariableW(name.c_str(), nullptr);

  // Only the one variable differs; the rest is the program's own.
  const auto tail = [](const std::wstring& out) { return out.substr(out.find(L"\r\n")); };
  EXPECT_EQ(given.substr(0, given.find(L"\r\n")), name + L"=15037") << WideToUtf8(given);
  EXPECT_EQ(inherited.substr(0, inherited.find(L"\r\n")), name + L"=5037") << WideToUtf8(inherited);
  EXPECT_EQ(tail(given), tail(inherited));
  EXPECT_EQ(tail(given).find(L"unset"), std::wstring::npos) << WideToUtf8(given);
}

TEST_F(RunnerTest, ChildInheritsNothingButThePipe) {
  // An inheritable event of ours: a child that got it can signal it.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  const HANDLE event = CreateEventW(&inherit, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  wchar_t hex[32];
  swprintf(hex, 32, L"%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(event)));

  Run(std::wstring(L"probe:") + hex);
  EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the child inherited our event";

  // The probe itself works: a child started with plain inheritance gets it.
  std::wstring cmd = L"adb fake probe:" + std::wstring(hex);
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  ASSERT_TRUE(CreateProcessW(AdbPath.c_str(), &cmd[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                             package.c_str(), &si, &pi));
  WaitForSingleObject(pi.hProcess, INFINITE);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(event);
}

TEST_F(RunnerTest, TwoThreadsAtOnce) {
  std::wstring slow;
  const auto start = Clock::now();
  std::thread worker([&] { slow = Run(L"out:slow sleep:2500 out:done"); });
  Sleep(300);
  // Quick runs while the slow one is under way: neither waits for the other.
  int quick = 0;
  while (SecondsSince(start) < 1.8) {
    EXPECT_EQ(Run(L"out:quick" + std::to_wstring(quick)), L"quick" + std::to_wstring(quick) + L"\r\n");
    ++quick;
  }
  const double quickDone = SecondsSince(start);
  worker.join();
  EXPECT_EQ(slow, L"slow\r\ndone\r\n");
  EXPECT_GE(quick, 2);
  EXPECT_LT(quickDone, 2.4);
}

TEST_F(RunnerTest, CallerUsesNextToNoCpuWhileTheChildSleeps) {
  const double cpuBefore = harness::CpuSeconds();
  const auto start = Clock::now();
  Run(L"sleep:2000");
  const double wall = SecondsSince(start);
  const double cpu = harness::CpuSeconds() - cpuBefore;
  EXPECT_GE(wall, 2.0);
  EXPECT_LT(cpu, 0.2) << "seconds of CPU while waiting " << wall << " s";
}

TEST_F(RunnerTest, ManyRunsLeaveTheHandleCountFlat) {
  // Each run under Wine costs a process start, so a hundred-odd runs; the
  // count is sampled so a slow leak shows as a slope.
  const int rounds = 3, perRound = 40;
  Run(L"out:warm");
  const DWORD first = HandleFootprint();
  std::vector<DWORD> counts;
  for (int r = 0; r < rounds; ++r) {
    for (int i = 0; i < perRound; ++i) {
      ASSERT_EQ(Run(L"out:x"), L"x\r\n");
    }
    counts.push_back(HandleFootprint());
  }
  std::string shown = std::to_string(first);
  for (DWORD c : counts) shown += " " + std::to_string(c);
  std::printf("handles after every %d runs: %s\n", perRound, shown.c_str());
  for (DWORD c : counts) EXPECT_LE(c, first + 2) << shown;
}

BOOL CALLBACK CountVisible(HWND window, LPARAM count) {
  if (IsWindowVisible(window)) ++*reinterpret_cast<int*>(count);
  return TRUE;
}

int VisibleTopLevelWindows() {
  int count = 0;
  EnumWindows(CountVisible, reinterpret_cast<LPARAM>(&count));
  return count;
}

TEST_F(RunnerTest, ChildShowsNoWindow) {
  const int before = VisibleTopLevelWindows();
  int during = 0;
  std::thread worker([&] { Run(L"sleep:1500"); });
  Sleep(1000);
  during = VisibleTopLevelWindows();
  worker.join();
  EXPECT_EQ(during, before);
}

}  // namespace
