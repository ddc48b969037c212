// The choice of our adb server's port before the first adb run, and the
// check before every later device search, with the simulated adb (which
// answers "adb version" as adb.exe 1.0.40), medians of the rounds:
//   nothing listens on the server port: the choice (one refused connect);
//     goal: at most 5 ms
//   another version's server answers there (a listener in this program that
//     answers "host:version" with 41): the choice (the question, "adb
//     version", our own ports asked) beyond one adb run; goal: at most 20 ms
//   the check before a later device search when nothing changed (the
//     user's port asked again, the decision standing), nothing listening
//     there and beside that server; goal: at most 5 ms
// Under Wine a refused local connect fails at once; on Windows it takes about
// a second, which the connect wait (100 ms) bounds.
#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "BenchCommon.h"
#include "bridge/UnitAdb.h"
#include "bridge/adb/AdbCommands.h"
#include "bridge/server/AdbServer.h"
#include "tests/fakeadb/FakeAdbScenario.h"
#include "tests/fakeadb/LocalListener.h"
#include "tests/fakeadb/ScriptedAdbServer.h"

namespace {

using bench::Median;
// A port where nothing listens: one that was just free.
int FreePort() { return fakeadb::LocalListener({0}).port(); }

}  // namespace

int wmain() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder =
      std::wstring(temp) + L"tarvel-bench-server-port-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
  fakeadb::ClearState(folder);
  CreateDirectoryW(folder.c_str(), nullptr);
  if (!fakeadb::InstallAsAdb(folder)) {
    std::printf("bench_server_port: the simulated adb is missing\n");
    return 1;
  }
  AdbPath = folder + L"adb.exe";
  fakeadb::Scenario scenario;
  scenario.stateFolder = folder + L"state\\";
  scenario.daemonRunning = true;
  scenario.Write(folder + L"fakeadb.ini");

  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  fakeadb::ScriptedAdbServer other({{"host:version", "0029"}, {"host:devices", ""}});
  if (other.port() == 0) {
    std::printf("bench_server_port: cannot listen on 127.0.0.1\n");
    return 1;
  }
  const int rounds = 15;
  std::vector<double> adbRun, nothing, foreign, searchNothing, searchBeside;
  bool foreignSeen = true, nothingSeen = true, stood = true;
  RunAdb(DevicesCommand());  // the first run pays for loading the simulator
  for (int i = 0; i < rounds; ++i) {
    adbRun.push_back(bench::TimeSeconds([] { RunAdb(DevicesCommand()); }));

    SetEnvironmentVariableW(L"ANDROID_ADB_SERVER_PORT", std::to_wstring(FreePort()).c_str());
    ServerChoice choice;
    nothing.push_back(bench::TimeSeconds([&choice] { choice = ChooseAdbServer(); }));
    nothingSeen = nothingSeen && !choice.ownPort;

    SetEnvironmentVariableW(L"ANDROID_ADB_SERVER_PORT", std::to_wstring(other.port()).c_str());
    foreign.push_back(bench::TimeSeconds([&choice] { choice = ChooseAdbServer(); }));
    foreignSeen = foreignSeen && choice.ownPort && choice.foreignAdb;

    // The check before every later device search, the first one having decided.
    SetEnvironmentVariableW(L"ANDROID_ADB_SERVER_PORT", std::to_wstring(FreePort()).c_str());
    const ServerChoice first = PrepareAdbServerForSearch();
    searchNothing.push_back(bench::TimeSeconds([&choice] { choice = PrepareAdbServerForSearch(); }));
    stood = stood && choice.port == first.port;
    SetEnvironmentVariableW(L"ANDROID_ADB_SERVER_PORT", std::to_wstring(other.port()).c_str());
    const ServerChoice beside = PrepareAdbServerForSearch();
    searchBeside.push_back(bench::TimeSeconds([&choice] { choice = PrepareAdbServerForSearch(); }));
    stood = stood && beside.ownPort && choice.port == beside.port;
  }
  fakeadb::ClearState(folder);

  const double run = Median(adbRun), none = Median(nothing), beside = Median(foreign) - run;
  std::printf("one adb run %.1f ms\n", run * 1000);
  bench::Report("nothing on the server port: extra before the first device list", none * 1000, "ms", "<= 5 ms",
                nothingSeen && none <= 0.005);
  bench::Report("another version's server answers: extra beyond one adb run", beside * 1000, "ms", "<= 20 ms",
                foreignSeen && beside <= 0.020);
  const double checkNothing = Median(searchNothing), checkBeside = Median(searchBeside);
  bench::Report("nothing on the server port: the check before each later device search", checkNothing * 1000, "ms",
                "<= 5 ms", stood && checkNothing <= 0.005);
  bench::Report("another version's server, nothing changed: the check before each later device search",
                checkBeside * 1000, "ms", "<= 5 ms", stood && checkBeside <= 0.005);
  if (!stood) std::printf("a decision did not stand although nothing changed\n");
  if (!nothingSeen) std::printf("a port where nothing listened was not kept\n");
  if (!foreignSeen) std::printf("the other version's server did not lead to a port of our own\n");
  return 0;
}
