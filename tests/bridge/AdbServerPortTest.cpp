// adb's host protocol as we speak it, and the choice of our adb server's
// port beside another program's server.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "bridge/AdbHostProtocol.h"
#include "bridge/AdbServerPort.h"
#include "bridge/EmulatorPorts.h"

using Kind = HostAnswer::Kind;

TEST(HostRequest, LengthInFourHexDigits) {
  EXPECT_EQ(HostRequest("host:version"), "000chost:version");
  EXPECT_EQ(HostRequest("host:devices"), "000chost:devices");
  EXPECT_EQ(HostRequest(""), "0000");
  EXPECT_EQ(HostRequest(std::string(0xABC, 'x')).substr(0, 4), "0abc");
  EXPECT_EQ(HostRequest(std::string(0x10000, 'x')), "");
}

TEST(HostAnswer, WholeAnswersShortReadsAndGarbage) {
  const struct {
    std::string received;
    Kind kind;
    std::string payload;
  } cases[] = {
      {"OKAY00040028", Kind::Okay, "0028"},
      {"OKAY0000", Kind::Okay, ""},
      {"FAIL000cunknown host", Kind::Fail, "unknown host"},
      {"OKAY0017127.0.0.1:62001\tdevice\n", Kind::Okay, "127.0.0.1:62001\tdevice\n"},
      {"OKAY000A0123456789", Kind::Okay, "0123456789"},  // adb writes lower case; either is read
      // Short reads: every proper start waits for more.
      {"", Kind::Incomplete, ""},
      {"OK", Kind::Incomplete, ""},
      {"FAI", Kind::Incomplete, ""},
      {"OKAY", Kind::Incomplete, ""},
      {"OKAY00", Kind::Incomplete, ""},
      {"OKAY0004", Kind::Incomplete, ""},
      {"OKAY0004002", Kind::Incomplete, ""},
      // Not adb's protocol.
      {"HTTP/1.1 400 Bad Request\r\n", Kind::Garbage, ""},
      {"SSH-2.0-OpenSSH", Kind::Garbage, ""},
      {"okay00040028", Kind::Garbage, ""},
      {"OKAYzz", Kind::Garbage, ""},
      {"OKAY00g4", Kind::Garbage, ""},
      {"OKAY00040028more", Kind::Garbage, ""},
      {std::string("\0\0\0\0", 4), Kind::Garbage, ""},
  };
  for (const auto& c : cases) {
    const HostAnswer answer = ParseHostAnswer(c.received);
    EXPECT_EQ(answer.kind, c.kind) << c.received;
    EXPECT_EQ(answer.payload, c.payload) << c.received;
  }
}

TEST(HostAnswer, Versions) {
  EXPECT_EQ(ParseServerVersion("0028"), 40);
  EXPECT_EQ(ParseServerVersion("0029"), 41);
  EXPECT_EQ(ParseServerVersion("002"), 0);
  EXPECT_EQ(ParseServerVersion("00290"), 0);
  EXPECT_EQ(ParseServerVersion("zz29"), 0);

  EXPECT_EQ(ParseClientVersion(L"Android Debug Bridge version 1.0.40\r\nVersion 4986621\r\nInstalled as "
                               L"C:\\pkg\\adb.exe\r\n"),
            40);
  EXPECT_EQ(ParseClientVersion(L"Android Debug Bridge version 1.0.41\nVersion 28.0.2-debian\n"), 41);
  EXPECT_EQ(ParseClientVersion(L"adb: unknown command version\r\n"), 0);
  EXPECT_EQ(ParseClientVersion(L"Android Debug Bridge version 1.0.x\r\n"), 0);
  EXPECT_EQ(ParseClientVersion(L"Android Debug Bridge version 1.0.\r\n"), 0);
  EXPECT_EQ(ParseClientVersion(L""), 0);
}

TEST(HostDevices, LoopbackDevicesAndUsb) {
  const HostDevices held = ParseHostDevices(
      "emulator-5554\tdevice\n127.0.0.1:62001\tdevice\n127.0.0.1:40123\toffline\n"
      "127.0.0.1:62001\tdevice\nemulator-5556\tunauthorized\n");
  EXPECT_EQ(held.loopbackPorts, (std::vector<int>{5555, 62001, 40123, 5557}));
  EXPECT_FALSE(held.readyUsbDevice);

  const struct {
    std::string payload;
    bool usb;
  } usb[] = {
      {"0123456789ABCDEF\tdevice\n", true},
      {"0123456789ABCDEF\tdevice", true},  // no line end after the last
      {"R58M\tdevice\r\n", true},
      {"0123456789ABCDEF\tunauthorized\n", false},
      {"0123456789ABCDEF\toffline\n", false},
      {"192.168.1.7:5555\tdevice\n", false},
      {"adb-R58M-abc._adb-tls-connect._tcp\tdevice\n", false},
      {"emulator-x\tdevice\n", false},
      {"127.0.0.1:99999\tdevice\n", false},
      {"\tdevice\n", false},
      {"", false},
  };
  for (const auto& c : usb) {
    const HostDevices d = ParseHostDevices(c.payload);
    EXPECT_EQ(d.readyUsbDevice, c.usb) << c.payload;
    EXPECT_TRUE(d.loopbackPorts.empty()) << c.payload;
  }
}

TEST(AdbServerPort, TheUsersValue) {
  EXPECT_EQ(AdbServerPortValue(nullptr), 0);
  EXPECT_EQ(AdbServerPortValue(L""), 0);
  EXPECT_EQ(AdbServerPortValue(L"5037"), 5037);
  EXPECT_EQ(AdbServerPortValue(L"1"), 1);
  EXPECT_EQ(AdbServerPortValue(L"65535"), 65535);
  EXPECT_EQ(AdbServerPortValue(L"65536"), 0);
  EXPECT_EQ(AdbServerPortValue(L"0"), 0);
  EXPECT_EQ(AdbServerPortValue(L"-5"), 0);
  EXPECT_EQ(AdbServerPortValue(L"50 37"), 0);
  EXPECT_EQ(AdbServerPortValue(L"tcp:5037"), 0);
  EXPECT_EQ(AdbServerPortValue(L"5037a"), 0);
  EXPECT_EQ(AdbServerPortValue(L"99999999999999999999"), 0);
}

TEST(AdbServerPort, OurOwnPortsAreNoEmulatorsPorts) {
  const std::vector<int> table = EmulatorPorts();
  for (const int port : PrivateAdbServerPorts()) {
    EXPECT_FALSE(port >= 5555 && port <= 5585) << port;  // every adb server scans these
    EXPECT_EQ(std::count(table.begin(), table.end(), port), 0) << port;
    EXPECT_NE(port, kDefaultAdbServerPort);
  }
}

namespace {

// What answers where; every other port: nothing.
using Answers = std::map<int, ServerAnswer>;
const ServerAnswer kNothing{ServerAnswer::Kind::Nothing, 0};
const ServerAnswer kOurs{ServerAnswer::Kind::Adb, 40};
const ServerAnswer kOther{ServerAnswer::Kind::Adb, 41};
const ServerAnswer kNotAdb{ServerAnswer::Kind::NotAdb, 0};

}  // namespace

TEST(AdbServerPort, ChoiceByWhatAnswersWhere) {
  const int user = 5037;
  const int first = PrivateAdbServerPorts()[0], second = PrivateAdbServerPorts()[1];
  const int last = PrivateAdbServerPorts().back();
  const struct {
    const char* what;
    Answers answers;
    int port;
    bool own;
    bool foreign;
    bool versionAsked;
  } cases[] = {
      {"nothing anywhere", {}, user, false, false, false},
      {"our version on the user's port", {{user, kOurs}}, user, false, false, true},
      {"another version: our first port", {{user, kOther}}, first, true, true, true},
      {"not adb: our first port", {{user, kNotAdb}}, first, true, false, true},
      {"our server already there: shared", {{user, kOther}, {first, kOurs}}, first, true, true, true},
      {"first held by yet another version", {{user, kOther}, {first, kOther}}, second, true, true, true},
      {"first not adb", {{user, kNotAdb}, {first, kNotAdb}, {second, kOurs}}, second, true, false, true},
      {"every own port held: as adb would",
       [&] {
         Answers a{{user, kOther}};
         for (int p : PrivateAdbServerPorts()) a[p] = kNotAdb;
         return a;
       }(),
       user, false, true, true},
      {"only the last free",
       [&] {
         Answers a{{user, kOther}};
         for (int p : PrivateAdbServerPorts()) a[p] = p == last ? kNothing : kOther;
         return a;
       }(),
       last, true, true, true},
  };
  for (const auto& c : cases) {
    int versionRuns = 0;
    std::vector<int> asked;
    const ServerChoice choice = ChooseAdbServerPort(
        user,
        [&](int port) {
          asked.push_back(port);
          const auto it = c.answers.find(port);
          return it == c.answers.end() ? kNothing : it->second;
        },
        [&] {
          ++versionRuns;
          return 40;
        });
    EXPECT_EQ(choice.port, c.port) << c.what;
    EXPECT_EQ(choice.ownPort, c.own) << c.what;
    EXPECT_EQ(choice.foreignAdb, c.foreign) << c.what;
    EXPECT_EQ(versionRuns, c.versionAsked ? 1 : 0) << c.what;
    // The ports are asked in order and none twice; nothing after the one taken.
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), user) << c.what;
    if (c.own) {
      EXPECT_EQ(asked.back(), c.port) << c.what;
    }
  }
}

TEST(AdbServerPort, TheUsersOwnPortIsNeverOneOfOurs) {
  const int user = PrivateAdbServerPorts()[0];
  const ServerChoice choice = ChooseAdbServerPort(
      user, [&](int port) { return port == user ? kOther : kNothing; }, [] { return 40; });
  EXPECT_EQ(choice.port, PrivateAdbServerPorts()[1]);
}

TEST(AdbServerPort, UnknownOwnVersionKeepsTheUsersPort) {
  const ServerChoice choice = ChooseAdbServerPort(
      5037, [](int port) { return port == 5037 ? kOther : kNothing; }, [] { return 0; });
  EXPECT_EQ(choice.port, 5037);
  EXPECT_FALSE(choice.ownPort);
}

TEST(AdbServerPort, ForeignDevicesTheConnectStepDoesNotTryItself) {
  const std::vector<int> table = EmulatorPorts();
  EXPECT_EQ(ForeignDevicePortsToConnect({5555, 62001, 5557, 40123, 16384, 40123, 7000}, table),
            (std::vector<int>{40123, 7000}));
  EXPECT_TRUE(ForeignDevicePortsToConnect({}, table).empty());
}

namespace {

std::wstring Block(const std::vector<std::wstring>& entries) {
  std::wstring block;
  for (const auto& e : entries) block += e + L'\0';
  return block + L'\0';
}

}  // namespace

TEST(AdbServerPort, EnvironmentWithThePort) {
  const std::wstring name = L"ANDROID_ADB_SERVER_PORT";
  const struct {
    std::vector<std::wstring> before, after;
  } cases[] = {
      {{L"=C:=C:\\pkg", L"ALLUSERSPROFILE=C:\\ProgramData", L"Path=C:\\Windows", L"TEMP=C:\\t"},
       {L"=C:=C:\\pkg", L"ALLUSERSPROFILE=C:\\ProgramData", name + L"=15037", L"Path=C:\\Windows", L"TEMP=C:\\t"}},
      {{L"A=1", L"android_adb_server_port=abc", L"B=2"}, {L"A=1", name + L"=15037", L"B=2"}},
      {{L"=C:=C:\\pkg", L"=D:=D:\\"}, {L"=C:=C:\\pkg", L"=D:=D:\\", name + L"=15037"}},
      {{L"ZZ=1"}, {name + L"=15037", L"ZZ=1"}},
      {{}, {name + L"=15037"}},
      // A name that merely begins like it stays.
      {{name + L"X=1"}, {name + L"=15037", name + L"X=1"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EnvironmentWith(Block(c.before), name, L"15037"), Block(c.after));
  }
}
