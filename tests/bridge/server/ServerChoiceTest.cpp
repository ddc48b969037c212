// The program's adb runs beside another version's server, in one process: a
// scripted server on the user's port answers "host:version" with 41 and
// lists a USB phone and an emulator on a port of no table; the simulated adb
// is our adb (1.0.40). Each device search asks the port again, and a job
// keeps the server its search used.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <memory>
#include <thread>

#include "bridge/server/AdbServer.h"
#include "bridge/server/AdbServerPort.h"
#include "support/qvHandles.h"
#include "tests/bridge/PackageFixture.h"
#include "tests/fakeadb/LocalListener.h"
#include "tests/fakeadb/ScriptedAdbServer.h"

namespace {

using OtherVersionServer = fakeadb::ScriptedAdbServer;

class ServerChoiceTest : public PackageFixture {
 protected:
  void TearDown() override { SetEnvironmentVariableW(L"ANDROID_ADB_SERVER_PORT", nullptr); }
};

void SetUserPort(int port) { SetEnvironmentVariableW(L"ANDROID_ADB_SERVER_PORT", std::to_wstring(port).c_str()); }

// The server port an adb run on this thread gets.
int PortOfRun() {
  const std::wstring variable = L"ANDROID_ADB_SERVER_PORT=";
  const std::wstring out = RunAdb(L"adb fake env:ANDROID_ADB_SERVER_PORT");
  return out.compare(0, variable.size(), variable) == 0 ? _wtoi(out.c_str() + variable.size()) : 0;
}

// The same on a job's thread that holds its server.
int PortOfJob(const std::shared_ptr<AdbServerHold>& hold) {
  int port = 0;
  std::thread([&] {
    const UseAdbServer use(hold);
    port = PortOfRun();
  }).join();
  return port;
}

int FreePort() { return fakeadb::LocalListener({0}).port(); }

bool IsOurPort(int port) {
  const auto& ours = PrivateAdbServerPorts();
  return std::find(ours.begin(), ours.end(), port) != ours.end();
}

}  // namespace

// The user's order: the program first, then the emulator with its own
// server of another version; then the emulator closed again.
TEST_F(ServerChoiceTest, EachDeviceSearchAsksAgainAndAJobKeepsItsServer) {
  const int userPort = FreePort();
  ASSERT_NE(userPort, 0);
  SetUserPort(userPort);
  AcquireDevices();
  EXPECT_EQ(PortOfRun(), userPort) << "nothing there: as adb would";
  std::shared_ptr<AdbServerHold> firstJob = HoldAdbServer();

  auto other = std::make_unique<OtherVersionServer>(
      std::map<std::string, std::string>{{"host:version", "0029"}, {"host:devices", "127.0.0.1:40999\tdevice\n"}},
      userPort);
  ASSERT_EQ(other->port(), userPort);
  EXPECT_EQ(PortOfRun(), userPort) << "decided at the search, not at every run";
  AcquireDevices();
  const int own = PortOfRun();
  EXPECT_TRUE(IsOurPort(own)) << own;
  EXPECT_EQ(PortOfJob(firstJob), userPort) << "the running job stays with the server that knows its device";
  const std::shared_ptr<AdbServerHold> secondJob = HoldAdbServer();
  EXPECT_EQ(PortOfJob(secondJob), own);
  firstJob.reset();

  // Nothing changed: the next search keeps the decision and asks the port only.
  const int versionAsked = other->Asked("host:version");
  AcquireDevices();
  EXPECT_EQ(PortOfRun(), own);
  EXPECT_EQ(other->Asked("host:version"), versionAsked + 1);
  EXPECT_EQ(other->Asked("host:kill"), 0);

  other.reset();
  AcquireDevices();
  EXPECT_EQ(PortOfRun(), userPort) << "the other server is gone: the user's port again";
  EXPECT_EQ(PortOfJob(secondJob), own);
}

// adb says our server could not start on the port chosen for it (a port
// that Windows refused it): the search goes on with the next of our ports,
// and never falls back to the other server's.
TEST_F(ServerChoiceTest, OurServerThatCannotStartMovesToTheNextPortOnce) {
  OtherVersionServer other({{"host:version", "0029"}, {"host:devices", ""}});
  scenario.onCommand = {{L"devices", L"err:* failed to start daemon"}};
  WriteScenario();
  SetUserPort(other.port());
  const auto& ours = PrivateAdbServerPorts();
  AcquireDevices();
  EXPECT_EQ(PortOfRun(), ours[1]);
  int devicesRuns = 0;
  for (const auto& command : Commands()) devicesRuns += !command.empty() && command[0] == L"devices";
  EXPECT_GE(devicesRuns, 2) << "the first list again on the next port";
  // It keeps failing: one port further per search, and then it stays.
  for (size_t i = 2; i < ours.size() + 2; ++i) AcquireDevices();
  EXPECT_EQ(PortOfRun(), ours.back());
  EXPECT_EQ(other.Asked("host:kill"), 0);
}

// Our server on a private port (a scripted one of our version) is ended once
// nothing of ours uses it and no other instance of the program runs on it.
TEST_F(ServerChoiceTest, OurPrivateServerEndsWithTheLastInstanceThatUsesIt) {
  OtherVersionServer other({{"host:version", "0029"}, {"host:devices", ""}});
  const int own = PrivateAdbServerPorts()[0];
  const OtherVersionServer ours({{"host:version", "0028"}, {"host:devices", ""}}, own);
  ASSERT_EQ(ours.port(), own) << "another program holds " << own;
  const auto kills = [this] {
    int count = 0;
    for (const auto& command : Commands()) count += !command.empty() && command[0] == L"kill-server";
    return count;
  };

  SetUserPort(other.port());
  AcquireDevices();
  EXPECT_EQ(PortOfRun(), own) << "our version's server there is shared";
  {
    // Another instance of the program uses it too.
    const UniqueHandle anotherInstance(CreateMutexW(nullptr, FALSE, L"Global\\Tarvel.AdbServer.15037"));
    SetUserPort(FreePort());
    AcquireDevices();
    EXPECT_EQ(kills(), 0);
  }
  SetUserPort(other.port());
  AcquireDevices();
  EXPECT_EQ(PortOfRun(), own);
  EndOurAdbServers(5000);
  EXPECT_EQ(kills(), 1);
  EXPECT_EQ(other.Asked("host:kill"), 0);
}

TEST_F(ServerChoiceTest, OwnPortBesideTheOtherServerThenTheSharedPortForItsUsbPhone) {
  OtherVersionServer other(
      {{"host:version", "0029"},
       {"host:devices", "0123456789ABCDEF\tdevice\n127.0.0.1:40999\tdevice\nemulator-5554\tdevice\n"}});
  ASSERT_NE(other.port(), 0);
  const std::wstring userPort = std::to_wstring(other.port());
  SetEnvironmentVariableW(L"ANDROID_ADB_SERVER_PORT", userPort.c_str());
  const std::wstring variable = L"ANDROID_ADB_SERVER_PORT=";
  const auto portOfRun = [&variable] {
    const std::wstring out = RunAdb(L"adb fake env:ANDROID_ADB_SERVER_PORT");
    return out.compare(0, variable.size(), variable) == 0 ? _wtoi(out.c_str() + variable.size()) : 0;
  };

  // Our runs: a port of our own; the other server was asked, never told to end.
  PrepareAdbServerForSearch();
  const int own = portOfRun();
  const auto& ours = PrivateAdbServerPorts();
  EXPECT_NE(std::find(ours.begin(), ours.end(), own), ours.end()) << own;
  EXPECT_EQ(other.Asked("host:version"), 1);
  EXPECT_EQ(portOfRun(), own);
  EXPECT_EQ(other.Asked("host:version"), 1);  // decided at the search, not at every run
  // Its emulator on a port of no table is for the connect step to attach;
  // emulator-5554 (5555) it tries anyway.
  EXPECT_EQ(ForeignServerDevicePorts(), std::vector<int>{40999});

  // While ours has a ready device, its USB phone changes nothing.
  EXPECT_FALSE(ShareUserPortForForeignUsbDevice([] { return false; }));
  EXPECT_EQ(portOfRun(), own);
  // Ours has none: back to the user's port, for the phone.
  EXPECT_TRUE(ShareUserPortForForeignUsbDevice([] { return true; }));
  EXPECT_EQ(portOfRun(), other.port());
  EXPECT_TRUE(ForeignServerDevicePorts().empty());
  EXPECT_EQ(other.Asked("host:kill"), 0);
}

// The program's end waits for the kill of its server no longer than it says:
// an adb kill-server that hangs is left behind. (Last here: the hanging kill
// holds the port's lock for a while.)
TEST_F(ServerChoiceTest, AKillServerThatHangsHoldsTheEndNoLongerThanItsWait) {
  OtherVersionServer other({{"host:version", "0029"}, {"host:devices", ""}});
  const int own = PrivateAdbServerPorts()[0];
  const OtherVersionServer ours({{"host:version", "0028"}, {"host:devices", ""}}, own);
  ASSERT_EQ(ours.port(), own) << "another program holds " << own;
  scenario.onCommand = {{L"kill-server", L"sleep:6000"}};
  WriteScenario();
  SetUserPort(other.port());
  AcquireDevices();
  ASSERT_EQ(PortOfRun(), own);
  const auto start = std::chrono::steady_clock::now();
  EndOurAdbServers(1000);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(seconds, 0.9) << "the kill was not waited for";
  EXPECT_LT(seconds, 2.5);
}
