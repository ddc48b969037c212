// Device discovery and choice against the simulated adb, with a scripted picker.
#include <gtest/gtest.h>

#include <algorithm>

#include "bridge/UnitAdb.h"
#include "tests/bridge/PackageFixture.h"
#include "tests/bridge/ScriptedPicker.h"
#include "tests/fakeadb/LocalListener.h"

namespace {

using Args = std::vector<std::wstring>;
const Args kDevices = {L"devices"};
const Args kConnect = {L"connect", L"127.0.0.1"};

class DevicesTest : public PackageFixture {
 protected:
  void SetUp() override {
    PackageFixture::SetUp();
    SetDevicePicker(picker.Picker());
  }
  void TearDown() override {
    SetDevicePicker(nullptr);
    PackageFixture::TearDown();
  }
  void Devices(std::vector<fakeadb::Device> devices) {
    scenario.devices = std::move(devices);
    WriteScenario();
  }
  ScriptedPicker picker;
  // The runs, without connects to ports that something else on this
  // machine happens to listen on (another test's device, say).
  std::vector<Args> OwnCommands() const {
    std::vector<Args> own;
    for (auto& c : Commands()) {
      if (c.size() == 2 && c[0] == L"connect" && c[1] != L"127.0.0.1" && !Named(c[1])) continue;
      own.push_back(c);
    }
    return own;
  }
  bool Named(const std::wstring& target) const {
    for (const auto* ports : {&scenario.emulatorPorts, &scenario.silentPorts}) {
      for (const int p : *ports) {
        if (target == L"127.0.0.1:" + std::to_wstring(p)) return true;
      }
    }
    return false;
  }
  static Args ConnectTo(int port) { return {L"connect", L"127.0.0.1:" + std::to_wstring(port)}; }
  void ExpectBootingEmulatorFoundOnce(const std::wstring& serial, int port);
};

TEST_F(DevicesTest, OneReadyDeviceNeedsNoPickerAndNoConnect) {
  // A first call also meets the daemon's start lines and Windows' "\r\r\n";
  // an emulator listening elsewhere is not looked for.
  const fakeadb::LocalListener emulator(fakeadb::EmulatorTablePorts());
  scenario.emulatorPorts = {emulator.port()};
  scenario.daemonRunning = false;
  scenario.lineEnd = L"\r\r\n";
  Devices({{L"emulator-5554", L"device"}, {L"old", L"offline"}});
  EXPECT_EQ(AcquireDevices(), std::vector<std::wstring>{L"emulator-5554"});
  EXPECT_EQ(Commands(), (std::vector<Args>{kDevices}));
  EXPECT_TRUE(picker.shown.empty());
}

TEST_F(DevicesTest, NoDeviceTriesTheLocalEmulatorOnce) {
  scenario.connect = fakeadb::ConnectResult::Appears;
  Devices({});
  EXPECT_EQ(AcquireDevices(), std::vector<std::wstring>{L"127.0.0.1:5555"});
  EXPECT_EQ(OwnCommands(), (std::vector<Args>{kDevices, kConnect, kDevices}));
}

// Each connect comes once, between the two lists, in any order.
void ExpectConnectsBetweenLists(std::vector<Args> commands, std::vector<Args> connects) {
  ASSERT_GE(commands.size(), 2u);
  EXPECT_EQ(commands.front(), kDevices);
  EXPECT_EQ(commands.back(), kDevices);
  commands = std::vector<Args>(commands.begin() + 1, commands.end() - 1);
  std::sort(commands.begin(), commands.end());
  std::sort(connects.begin(), connects.end());
  EXPECT_EQ(commands, connects);
}

TEST_F(DevicesTest, AnEmulatorOnItsOwnPortIsFoundWithNothingTyped) {
  const fakeadb::LocalListener emulator(fakeadb::EmulatorTablePorts());
  ASSERT_NE(emulator.port(), 0) << "every port of the table is in use here";
  scenario.emulatorPorts = {emulator.port()};
  Devices({});
  const std::wstring serial = L"127.0.0.1:" + std::to_wstring(emulator.port());
  EXPECT_EQ(AcquireDevices(), std::vector<std::wstring>{serial});
  ExpectConnectsBetweenLists(OwnCommands(), {kConnect, ConnectTo(emulator.port())});
  // A port that refuses gets no adb run: of the table's dozens, only the
  // few that another test may hold open besides ours.
  const auto all = Commands();
  EXPECT_LE(std::count_if(all.begin(), all.end(), [](const Args& c) { return !c.empty() && c[0] == L"connect"; }),
            2 + 4);
  EXPECT_TRUE(picker.shown.empty());
  // Found again next time: adb keeps it attached, so no connect at all.
  const size_t runs = Commands().size();
  EXPECT_EQ(AcquireDevices(), std::vector<std::wstring>{serial});
  EXPECT_EQ(Commands().size(), runs + 1);
}

TEST_F(DevicesTest, TwoEmulatorsAreBothOfferedInAdbsOrder) {
  const fakeadb::LocalListener first(fakeadb::EmulatorTablePorts());
  const fakeadb::LocalListener second(fakeadb::EmulatorTablePorts());
  ASSERT_NE(second.port(), 0) << "not two free ports of the table here";
  scenario.emulatorPorts = {first.port(), second.port()};
  scenario.connect = fakeadb::ConnectResult::Appears;
  Devices({});
  picker.clickedRow = 2;
  // adb lists network devices in the order of their serials.
  std::vector<std::wstring> serials = {L"127.0.0.1:5555", L"127.0.0.1:" + std::to_wstring(first.port()),
                                       L"127.0.0.1:" + std::to_wstring(second.port())};
  std::sort(serials.begin(), serials.end());
  EXPECT_EQ(AcquireDevices(), std::vector<std::wstring>{serials[2]});
  ASSERT_EQ(picker.shown.size(), 1u);
  EXPECT_EQ(picker.shown[0], serials);
  ExpectConnectsBetweenLists(OwnCommands(), {kConnect, ConnectTo(first.port()), ConnectTo(second.port())});
}

TEST_F(DevicesTest, APortThatNeverAnswersHoldsUpNoOther) {
  const fakeadb::LocalListener silent(fakeadb::EmulatorTablePorts());
  const fakeadb::LocalListener emulator(fakeadb::EmulatorTablePorts());
  ASSERT_NE(emulator.port(), 0) << "not two free ports of the table here";
  scenario.silentPorts = {silent.port()};
  scenario.silentMs = 3000;
  scenario.emulatorPorts = {emulator.port()};
  Devices({});
  const ULONGLONG start = GetTickCount64();
  EXPECT_EQ(AcquireDevices(), std::vector<std::wstring>{L"127.0.0.1:" + std::to_wstring(emulator.port())});
  // adb's own wait for the silent port, once, and not one after another.
  const ULONGLONG took = GetTickCount64() - start;
  EXPECT_GE(took, 3000u);
  EXPECT_LT(took, 3000u + 2500u);
  ExpectConnectsBetweenLists(OwnCommands(), {kConnect, ConnectTo(silent.port()), ConnectTo(emulator.port())});
}

// adb's server attaches an emulator on 5555 ... 5585 by itself, as
// "emulator-" + the port below. While it boots it is listed, but not ready:
// attaching its port as well would offer one emulator twice once it is up.
void DevicesTest::ExpectBootingEmulatorFoundOnce(const std::wstring& serial, int port) {
  Devices({{serial, L"offline"}});
  EXPECT_TRUE(AcquireDevices().empty());
  for (const auto& c : Commands()) {
    EXPECT_NE(c, (port == 5555 ? kConnect : ConnectTo(port))) << "attached twice";
  }
  Devices({{serial, L"device"}});  // booted
  EXPECT_EQ(AcquireDevices(), std::vector<std::wstring>{serial});
  EXPECT_TRUE(picker.shown.empty());
}

TEST_F(DevicesTest, ABootingEmulatorOnItsOwnPortIsNotAttachedAgain) {
  const fakeadb::LocalListener emulator({5557});
  ASSERT_EQ(emulator.port(), 5557) << "port 5557 is in use here";
  scenario.emulatorPorts = {5557};
  ExpectBootingEmulatorFoundOnce(L"emulator-5556", 5557);
}

TEST_F(DevicesTest, ABootingEmulatorOnThePlainPortIsNotAttachedAgain) {
  scenario.connect = fakeadb::ConnectResult::Appears;
  ExpectBootingEmulatorFoundOnce(L"emulator-5554", 5555);
}

TEST_F(DevicesTest, DevicesNotReadyAreNeverOffered) {
  scenario.connect = fakeadb::ConnectResult::Fails;
  Devices({{L"A", L"unauthorized"}, {L"B", L"offline"}, {L"mydevice7", L"offline"}});
  EXPECT_EQ(ListDevices(), L"");
  EXPECT_TRUE(AcquireDevices().empty());
  EXPECT_EQ(OwnCommands(), (std::vector<Args>{kDevices, kDevices, kConnect, kDevices}));
  EXPECT_TRUE(picker.shown.empty());
}

TEST_F(DevicesTest, TwoDevicesAskThePicker) {
  Devices({{L"device01", L"device"}, {L"emulator-5556", L"device"}});
  EXPECT_EQ(ListDevices(), L"device01\r\nemulator-5556\r\n");
  picker.clickedRow = 1;
  EXPECT_EQ(AcquireDevices(), std::vector<std::wstring>{L"emulator-5556"});
  ASSERT_EQ(picker.shown.size(), 1u);
  EXPECT_EQ(picker.shown[0], (Args{L"device01", L"emulator-5556"}));
}

TEST_F(DevicesTest, ClosedPickerGivesNoDeviceAndNoConnect) {
  scenario.connect = fakeadb::ConnectResult::Appears;
  Devices({{L"A", L"device"}, {L"B", L"device"}});
  picker.clickedRow = -1;
  EXPECT_EQ(SelectDevice(), L"-1");
  EXPECT_TRUE(AcquireDevices().empty());
  EXPECT_EQ(Commands(), (std::vector<Args>{kDevices, kDevices}));
}

TEST_F(DevicesTest, MissingAdbMeansNoDevice) {
  DeleteFileW(AdbPath.c_str());
  EXPECT_TRUE(AcquireDevices().empty());
  EXPECT_TRUE(picker.shown.empty());
}

}  // namespace
