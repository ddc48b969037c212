// Quoting, command lines and output rules of the device bridge, without Windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bridge/adb/AdbCommands.h"
#include "bridge/adb/AdbQuoting.h"
#include "bridge/adb/DeviceList.h"
#include "bridge/devices/EmulatorPorts.h"
#include "support/qvString.h"
#include "tests/fakeadb/MsArgv.h"
#include "tests/fakeadb/ShellWords.h"

using Args = std::vector<std::wstring>;

// Arguments that break naive quoting; each must come back as it went in.
const std::vector<std::wstring> kHardArguments = {L"plain",        L"",           L"a b",
                                                  L"tab\there",    L"say \"hi\"", L"\"",
                                                  L"\\",           L"C:\\dir\\",  L"C:\\dir with blank\\",
                                                  L"a\\\\b",       L"a\\\"b",     L"\\\\\"",
                                                  L"trailing\\\\", L"'single'",   L"中文 路径\\数据.obb",
                                                  L"emoji 😀",      L"$(reboot)",  L"a&b|c;d",
                                                  L"\"\"",         L"x\"\"y"};

TEST(QuoteArgument, EveryArgumentArrivesAsExactlyOneArgument) {
  for (const auto& arg : kHardArguments) {
    const std::wstring line = JoinCommandLine({L"adb", arg, L"next"});
    EXPECT_EQ(fakeadb::SplitWindowsCommandLine(line), (Args{L"adb", arg, L"next"})) << line;
  }
}

TEST(QuoteArgument, PlainWordsStayUnquoted) {
  EXPECT_EQ(QuoteArgument(L"emulator-5554"), L"emulator-5554");
  EXPECT_EQ(QuoteArgument(L"127.0.0.1:5555"), L"127.0.0.1:5555");
  EXPECT_EQ(QuoteArgument(L"C:\\pkg\\a.apk"), L"C:\\pkg\\a.apk");
  EXPECT_EQ(QuoteArgument(L""), L"\"\"");
  EXPECT_EQ(QuoteArgument(L"C:\\a b\\"), L"\"C:\\a b\\\\\"");
  EXPECT_EQ(QuoteArgument(L"a\\\"b"), L"\"a\\\\\\\"b\"");
}

TEST(ShellQuote, DeviceShReadsOneLiteralWord) {
  const std::vector<std::wstring> names = {
      L"/sdcard/a b",     L"/sdcard/it's", L"/sdcard/\"q\"", L"/sdcard/$(reboot)",   L"/sdcard/`id`",
      L"/sdcard/a;b&c|d", L"/sdcard/(x)",  L"/sdcard/*?[",   L"/sdcard/~#",          L"/sdcard/中文",
      L"/sdcard/😀",       L"/sdcard/''",   L"/sdcard/\\n",   L"/sdcard/line\nbreak", L""};
  for (const auto& name : names) {
    const auto parsed = fakeadb::ParseShellWords(L"mkdir " + ShellQuote(name));
    EXPECT_TRUE(parsed.Safe()) << parsed.injections.front();
    EXPECT_EQ(parsed.words, (Args{L"mkdir", name}));
  }
}

TEST(ShellWordsParser, SeesWhatAnUnquotedPathWouldDo) {
  // The faults the quoting prevents, as the simulator records them.
  EXPECT_EQ(fakeadb::ParseShellWords(L"mkdir /sdcard/a b").words, (Args{L"mkdir", L"/sdcard/a", L"b"}));
  EXPECT_FALSE(fakeadb::ParseShellWords(L"mkdir \"/sdcard/$(reboot)\"").Safe());
  EXPECT_FALSE(fakeadb::ParseShellWords(L"mkdir /sdcard/a;reboot").Safe());
  EXPECT_FALSE(fakeadb::ParseShellWords(L"mkdir /sdcard/`id`").Safe());
}

TEST(CommandLines, WhatAdbReceives) {
  EXPECT_EQ(DevicesCommand(), L"adb devices");
  EXPECT_EQ(ConnectCommand(), L"adb connect 127.0.0.1");
  EXPECT_EQ(MkdirCommand(L"emulator-5554", L"/sdcard/Android"),
            L"adb -s emulator-5554 shell \"mkdir '/sdcard/Android'\"");
  EXPECT_EQ(PushCommand(L"S", L"C:\\游戏 包\\main.obb", L"/sdcard/Android/obb/com.x/main.obb"),
            L"adb -s S push \"C:\\游戏 包\\main.obb\" /sdcard/Android/obb/com.x/main.obb");
  EXPECT_EQ(InstallCommand(L"S", L"C:\\pkg\\game.apk"), L"adb -s S install -r C:\\pkg\\game.apk");
  EXPECT_EQ(DfCommand(L"S", L"/sdcard"), L"adb -s S shell \"df '/sdcard'\"");
  EXPECT_EQ(ConnectPortCommand(62001), L"adb connect 127.0.0.1:62001");

  // Parsed back: the shell command is one argument after "shell", each path one sh word.
  EXPECT_EQ(fakeadb::SplitWindowsCommandLine(DfCommand(L"S", L"/sdcard/a b;reboot")),
            (Args{L"adb", L"-s", L"S", L"shell", L"df '/sdcard/a b;reboot'"}));
  EXPECT_EQ(fakeadb::SplitWindowsCommandLine(MkdirCommand(L"my phone", L"/sdcard/it's \"x\"")),
            (Args{L"adb", L"-s", L"my phone", L"shell", L"mkdir '/sdcard/it'\\''s \"x\"'"}));
}

TEST(EmulatorPorts, EveryFamilysInstancesOnceAndNotThePlainConnectsPort) {
  const std::vector<int> ports = EmulatorPorts();
  // First, second and last numbered instances of each family, as their
  // makers number them.
  for (const int port : {5557, 5585, 5565, 5595, 5625, 62001, 62025, 62032, 59865, 7555, 16384, 16416, 16864, 21503,
                         21513, 21653, 58526}) {
    EXPECT_NE(std::find(ports.begin(), ports.end(), port), ports.end()) << port;
  }
  for (const int port : {5555, 5556, 62002, 62033, 16385, 16896, 21663}) {
    EXPECT_EQ(std::find(ports.begin(), ports.end(), port), ports.end()) << port;
  }
  std::vector<int> sorted = ports;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a port twice";
  for (const auto& family : EmulatorPortFamilies()) {
    if (family.secondPort != 0) {
      EXPECT_GE(family.moreInstances + 1, 8) << family.firstPort;
    }
  }
}

TEST(PushTarget, FolderTargetsBecomeTheFullAbsolutePath) {
  struct Case {
    const wchar_t* local;
    const wchar_t* device;
    const wchar_t* target;
  };
  const Case cases[] = {
      {L"C:\\pkg\\main.obb", L"/sdcard/Android/obb/com.x/", L"/sdcard/Android/obb/com.x/main.obb"},
      {L"C:\\pkg\\sdcard\\sub\\f.txt", L"sdcard//sub/", L"/sdcard/sub/f.txt"},
      {L"C:\\pkg\\sdcard\\top.txt", L"sdcard//", L"/sdcard/top.txt"},
      {L"C:\\pkg\\数据 包.obb", L"/sdcard/Android/obb/com.x/", L"/sdcard/Android/obb/com.x/数据 包.obb"},
      {L"C:\\pkg\\a.obb", L"/sdcard/exact/name.obb", L"/sdcard/exact/name.obb"},
      {L"C:\\pkg\\a.obb", L"//sdcard///x//", L"/sdcard/x/a.obb"},
      // Nothing outside the shared storage, nothing climbing out of it.
      {L"C:\\pkg\\a.obb", L"/sdcard/Android/obb/../../../data/", L""},
      {L"C:\\pkg\\a.obb", L"/system/", L""},
      {L"C:\\pkg\\a.obb", L"/sdcardx/", L""},
      {L"C:\\pkg\\", L"/sdcard/", L""},
      // A bare folder as the target names that folder, so ".." there climbs too.
      {L"C:\\pkg\\a.obb", L"/sdcard/..", L""},
      {L"C:\\pkg\\a.obb", L"/sdcard/Android/..", L""},
      {L"C:\\pkg\\a.obb", L"sdcard//x/..", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PushTarget(c.local, c.device), c.target) << c.device;
  }
}

TEST(IsSdcardPath, OnlyPathsThatStayInSharedStorage) {
  struct Case {
    const wchar_t* path;
    bool inside;
  };
  const Case cases[] = {
      {L"/sdcard", true},
      {L"/sdcard/", true},
      {L"/sdcard/Android/obb/com.x", true},
      {L"/sdcard/a..", true},
      {L"/sdcard/..a/b", true},
      {L"/sdcard/.../x", true},
      {L"/sdcard/..", false},
      {L"/sdcard/Android/..", false},
      {L"/sdcard/Android/../", false},
      {L"/sdcard/../data", false},
      {L"/sdcard/a/../../data", false},
      {L"/sdcardx", false},
      {L"sdcard/x", false},
      {L"/data/sdcard", false},
      {L"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsSdcardPath(c.path), c.inside) << c.path;
  }
}

TEST(MkdirLevels, OneRunPerLevelOutermostFirst) {
  using L = std::vector<std::wstring>;
  const L obb = {L"/sdcard/Android", L"/sdcard/Android/obb", L"/sdcard/Android/obb/com.example.game"};
  EXPECT_EQ(MkdirLevels(L"Android/obb/com.example.game"), obb);
  EXPECT_EQ(MkdirLevels(L"Android\\obb\\com.example.game"), obb);
  EXPECT_EQ(MkdirLevels(L"/Android//obb/"), (L{L"/sdcard/Android", L"/sdcard/Android/obb"}));
  EXPECT_EQ(MkdirLevels(L""), L{});
  EXPECT_EQ(MkdirLevels(L"Android/obb/../../.."), L{});
  EXPECT_EQ(MkdirLevels(L"Android/obb/$(reboot) x"),
            (L{L"/sdcard/Android", L"/sdcard/Android/obb", L"/sdcard/Android/obb/$(reboot) x"}));
}

TEST(ParseDeviceList, KeepsReadyDevicesOnly) {
  using L = std::vector<std::wstring>;
  struct Case {
    std::wstring output;
    L serials;
  };
  const Case cases[] = {
      {L"List of devices attached\r\nemulator-5554\tdevice\r\n\r\n", {L"emulator-5554"}},
      {L"* daemon not running; starting now at tcp:5037\r\n* daemon started successfully\r\n"
       L"List of devices attached\r\nemulator-5554\tdevice\r\n\r\n",
       {L"emulator-5554"}},
      // The daemon's stderr lines can land anywhere in the stdout text.
      {L"List of devices attached\n* daemon started successfully\nA\tdevice\nB\tdevice\n\n", {L"A", L"B"}},
      {L"List of devices attached\r\r\nA\tdevice\r\r\n\r\r\n", {L"A"}},
      {L"List of devices attached\nA\tdevice\nB\tdevice\n\n", {L"A", L"B"}},
      {L"List of devices attached\nA\toffline\nB\tunauthorized\nC\tno permissions (user)\n\n", {}},
      {L"List of devices attached\ndevice01\tdevice\nmydevice7\toffline\n\n", {L"device01"}},
      {L"List of devices attached\n\tdevice\n\n", {}},
      {L"List of devices attached\nlast\tdevice", {L"last"}},  // no blank line after the list
      {L"List of devices attached\nA\tdevice \nB\tdevicex\nC device\n\n", {}},
      {L"List of devices attached\nmy phone 2\tdevice\n127.0.0.1:5555\tdevice\n\n", {L"my phone 2", L"127.0.0.1:5555"}},
      {L"", {}},
      {L"List of devices attached\n\n", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseDeviceList(c.output), c.serials) << c.output.size();
  }
}

TEST(ParseListedSerials, EveryDeviceInAnyState) {
  using L = std::vector<std::wstring>;
  EXPECT_EQ(
      ParseListedSerials(L"* daemon started successfully\r\nList of devices attached\r\nemulator-5556\toffline\r\n"
                         L"A\tdevice\r\r\nB\tno permissions (user)\n\tdevice\nC device\n\n"),
      (L{L"emulator-5556", L"A", L"B"}));
  EXPECT_EQ(ParseListedSerials(L"List of devices attached\n\n"), L{});
}

TEST(AdbWords, DeviceListKeepsEveryState) {
  const auto devices = ParseDeviceStates(
      L"* daemon started successfully\r\nList of devices attached\r\nR58M\tunauthorized\r\r\n"
      L"emulator-5554\toffline\r\n127.0.0.1:5555\tdevice\r\nusb1\tno permissions (user in plugdev group)\r\n\r\n");
  ASSERT_EQ(devices.size(), 4u);
  EXPECT_EQ(devices[0].serial, L"R58M");
  EXPECT_EQ(devices[0].state, L"unauthorized");
  EXPECT_EQ(devices[1].state, L"offline");
  EXPECT_EQ(devices[2].state, L"device");
  EXPECT_EQ(devices[3].state, L"no permissions (user in plugdev group)");
  EXPECT_TRUE(ParseDeviceStates(L"\tdevice\r\n").empty());
}
