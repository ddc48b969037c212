// The connect step with adb and the port probe scripted: which connects run,
// and that every started connect has ended when the step returns, also when
// the step fails halfway.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>

#include "bridge/devices/EmulatorPorts.h"
#include "bridge/devices/LocalConnects.h"

namespace {

using Ports = std::vector<int>;
using Serials = std::vector<std::wstring>;

bool Holds(const Ports& ports, int port) { return std::find(ports.begin(), ports.end(), port) != ports.end(); }

// Records what the step asked for; every port of the probe "accepts".
struct ScriptedConnects {
  std::atomic<int> plainConnects{0};
  Ports probed;
  std::mutex mutex;
  Ports connected;
  Ports more;  // what another program's adb server holds

  LocalConnectSteps Steps() {
    return {[this] { ++plainConnects; },
            [this](const Ports& ports) {
              probed = ports;
              return ports;
            },
            [this](int port) {
              const std::lock_guard<std::mutex> lock(mutex);
              connected.push_back(port);
            },
            [this] { return more; }};
  }
};

TEST(ConnectLocalEmulators, EmulatorsTheFirstListHoldsAreNotAttachedAgain) {
  struct Case {
    const wchar_t* name;
    Serials listed;
    bool plainConnect;
    Ports skipped;  // neither probed nor connected
  };
  const Case cases[] = {
      {L"nothing listed", {}, true, {}},
      {L"booting emulator on 5557", {L"emulator-5556"}, true, {5557}},
      {L"the plain connect's emulator", {L"emulator-5554"}, false, {}},
      {L"the last port adb's server scans", {L"emulator-5584"}, true, {5585}},
      {L"two of them", {L"emulator-5554", L"emulator-5564"}, false, {5565}},
      // Not what adb's server names a port it found itself.
      {L"other serials", {L"emulator-5557", L"emulator-5586", L"127.0.0.1:7555", L"emulator-62000"}, true, {}},
  };
  for (const Case& c : cases) {
    ScriptedConnects script;
    ConnectLocalEmulators(c.listed, script.Steps());
    EXPECT_EQ(script.plainConnects, c.plainConnect ? 1 : 0) << c.name;
    for (const int port : EmulatorPorts()) {
      const bool skipped = Holds(c.skipped, port);
      EXPECT_EQ(Holds(script.probed, port), !skipped) << c.name << " " << port;
      EXPECT_EQ(Holds(script.connected, port), !skipped) << c.name << " " << port;
    }
  }
}

// The emulators another program's adb server holds are connected without a
// probe, unless the first list already holds them.
TEST(ConnectLocalEmulators, PortsOfAnotherServerAreConnectedToo) {
  ScriptedConnects script;
  script.more = {40123, 5557};
  ConnectLocalEmulators({L"emulator-5556"}, script.Steps());
  EXPECT_TRUE(Holds(script.connected, 40123));
  EXPECT_FALSE(Holds(script.connected, 5557));
  EXPECT_FALSE(Holds(script.probed, 40123));
}

TEST(AttachedByAdbServer, OnlyTheEmulatorsAdbsServerFindsByItself) {
  const Serials listed = {L"emulator-5554", L"emulator-5556", L"emulator-5584", L"emulator-5586", L"emulator-62000"};
  for (const int port : {5555, 5557, 5585}) {
    EXPECT_TRUE(AttachedByAdbServer(port, listed)) << port;
  }
  for (const int port : {5556, 5559, 5587, 62001, 7555}) {
    EXPECT_FALSE(AttachedByAdbServer(port, listed)) << port;
  }
  EXPECT_FALSE(AttachedByAdbServer(5557, {L"emulator-5556x", L"Emulator-5556", L"127.0.0.1:5557"}));
}

// A connect that ends only a while after it started: the step must wait for it.
void SlowConnect(std::atomic<bool>& ended) {
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ended = true;
}

TEST(ConnectLocalEmulators, AFaultHalfwayStillWaitsForEveryStartedConnect) {
  // The probe fails while the plain connect runs.
  std::atomic<bool> plainEnded{false};
  ConnectLocalEmulators({}, {[&] { SlowConnect(plainEnded); },
                             [](const Ports&) -> Ports { throw std::bad_alloc(); },
                             [](int) { FAIL() << "no port was found"; },
                             {}});
  EXPECT_TRUE(plainEnded);

  // One port's connect fails; the others still run, and all have ended.
  std::atomic<int> ended{0};
  std::atomic<bool> slowEnded{false};
  ConnectLocalEmulators({}, {[] {},
                             [](const Ports&) {
                               return Ports{7555, 62001, 21503};
                             },
                             [&](int port) {
                               if (port == 62001) throw std::runtime_error("adb went away");
                               if (port == 21503) SlowConnect(slowEnded);
                               ++ended;
                             },
                             {}});
  EXPECT_EQ(ended, 2);
  EXPECT_TRUE(slowEnded);
}

}  // namespace
