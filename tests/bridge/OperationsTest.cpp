// Device folders, pushes and installs: the exact arguments adb receives and
// what lands on the simulated device.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "PackageFixture.h"
#include "bridge/UnitAdb.h"
#include "bridge/adb/AdbQuoting.h"
#include "support/qvFiles.h"
#include "tests/fakeadb/ShellWords.h"
#include "tests/harness/TestData.h"

namespace {

using Args = std::vector<std::wstring>;
using harness::kSerial;

Args Mkdir(const std::wstring& deviceFolder) { return {L"-s", kSerial, L"shell", L"mkdir '" + deviceFolder + L"'"}; }
// One mkdir run of several folders, in this order.
Args Mkdir(const std::vector<std::wstring>& deviceFolders) {
  std::wstring words = L"mkdir";
  for (const auto& folder : deviceFolders) words += L" " + ShellQuote(folder);
  return {L"-s", kSerial, L"shell", words};
}

class OperationsTest : public PackageFixture {
 protected:
  void SetUp() override {
    PackageFixture::SetUp();
    scenario.devices = {{kSerial, L"device"}};
    WriteScenario();
  }
  void ExpectNoInjection() {
    for (const auto& run : Runs()) {
      for (const auto& what : run.injections) ADD_FAILURE() << WideToUtf8(what);
    }
  }
};

TEST_F(OperationsTest, MakeDeviceDirsMakesEachLevelOnceInOneRun) {
  MakeDeviceDirs(kSerial, L"Android/obb/com.example.game");
  EXPECT_EQ(Commands(), (std::vector<Args>{Mkdir(std::vector<std::wstring>{L"/sdcard/Android", L"/sdcard/Android/obb",
                                                                           L"/sdcard/Android/obb/com.example.game"})}));
  EXPECT_TRUE(IsFolder(DeviceFile(kSerial, L"/sdcard/Android/obb/com.example.game")));
}

// toolbox's mkdir (Android 5 and older) stops at the first folder that
// exists: the folders after it get a run of their own, and all are made.
TEST_F(OperationsTest, FoldersAfterOneThatExistsAreMadeOnAnOldDevice) {
  scenario.devices = {{kSerial, L"device", 5}};
  WriteScenario();
  MakeDeviceDirs(kSerial, L"Android/obb");  // both new: one run
  EXPECT_EQ(Commands().size(), 1u);
  const std::vector<std::wstring> folders = {L"/sdcard/Android", L"/sdcard/Android/obb", L"/sdcard/Android/obb/com.x",
                                             L"/sdcard/a b", L"/sdcard/a b/it's"};
  MakeDeviceFolders(kSerial, folders);
  std::vector<Args> commands = Commands();
  commands.erase(commands.begin());
  EXPECT_EQ(commands,
            (std::vector<Args>{Mkdir(folders), Mkdir(std::vector<std::wstring>(folders.begin() + 1, folders.end())),
                               Mkdir(std::vector<std::wstring>(folders.begin() + 2, folders.end()))}));
  for (const auto& folder : folders) EXPECT_TRUE(IsFolder(DeviceFile(kSerial, folder))) << Narrow(folder);
  ExpectNoInjection();
}

TEST_F(OperationsTest, MakeDeviceDirsSeparatorsAndEmptyPieces) {
  struct Case {
    const wchar_t* path;
    std::vector<Args> commands;
  };
  const Case cases[] = {
      {L"Android\\obb\\com.x",
       {Mkdir(std::vector<std::wstring>{L"/sdcard/Android", L"/sdcard/Android/obb", L"/sdcard/Android/obb/com.x"})}},
      {L"/Android//obb/", {Mkdir(std::vector<std::wstring>{L"/sdcard/Android", L"/sdcard/Android/obb"})}},
      {L"", {}},
      {L"Android/../../system", {}},
  };
  for (const auto& c : cases) {
    fakeadb::ClearState(scenario.stateFolder);
    WriteScenario();
    MakeDeviceDirs(kSerial, c.path);
    EXPECT_EQ(Commands(), c.commands) << WideToUtf8(c.path);
  }
  EXPECT_FALSE(IsFolder(DeviceFile(kSerial, L"/system")));
}

TEST_F(OperationsTest, MakeDeviceDirOfTheTopChangesNothing) {
  MakeDeviceDir(kSerial, L"/");
  MakeDeviceDir(kSerial, L"/sub/");
  EXPECT_EQ(Commands(), (std::vector<Args>{Mkdir(L"/sdcard/"), Mkdir(L"/sdcard/sub/")}));
  EXPECT_TRUE(IsFolder(DeviceFile(kSerial, L"/sdcard/sub")));
}

// Names a hostile package can choose; none may split, expand or run anything.
const wchar_t* const kHostileNames[] = {
    L"a b", L"it's", L"say \"hi\"", L"$(reboot)", L"`reboot`", L"$HOME", L"a;reboot",      L"a && b", L"a|b", L"(x)",
    L"*",   L"~x",   L"#c",         L"{a,b}",     L"中文 名",  L"😀",     L"back\\slash\"", L"''\"\"", L"x\\"};

TEST_F(OperationsTest, HostileFolderNamesArriveAsTheyAre) {
  for (const wchar_t* name : kHostileNames) {
    const std::wstring folder = std::wstring(L"/sdcard/") + name;
    MakeDeviceDir(kSerial, std::wstring(L"/") + name);
    EXPECT_TRUE(IsFolder(DeviceFile(kSerial, folder))) << WideToUtf8(name);
    // A backslash is a separator for MakeDeviceDirs; other names arrive whole.
    Args words = {L"mkdir", folder};
    if (std::wstring(name).find(L'\\') == std::wstring::npos) {
      MakeDeviceDirs(kSerial, std::wstring(name) + L"/sub");
      words.push_back(folder + L"/sub");
      EXPECT_TRUE(IsFolder(DeviceFile(kSerial, words.back()))) << WideToUtf8(name);
    }
    // The device's sh reads one command with one literal word per folder.
    const auto runs = Runs();
    EXPECT_EQ(fakeadb::ParseShellWords(runs.back().shellCommand).words, words);
    EXPECT_EQ(runs.back().argv.size(), 5u);
  }
  ExpectNoInjection();
}

TEST_F(OperationsTest, HostileFileNamesArriveAsTheyAre) {
  // Only names Windows allows can be local files.
  const wchar_t* const names[] = {L"a b.obb", L"it's.obb",    L"$(reboot).obb", L"`id`.obb", L"a;b&c.obb",
                                  L"(x).obb", L"数据 包.obb", L"😀.obb",         L"-rf.obb"};
  MakeDeviceDirs(kSerial, L"Android/obb/com.x");
  for (const wchar_t* name : names) {
    const std::wstring local = LocalFile(name, "data of " + WideToUtf8(name));
    EXPECT_EQ(PushFile(kSerial, local, L"/sdcard/Android/obb/com.x/"), 1) << WideToUtf8(name);
    const std::wstring target = std::wstring(L"/sdcard/Android/obb/com.x/") + name;
    EXPECT_EQ(Commands().back(), (Args{L"-s", kSerial, L"push", local, target}));
    EXPECT_EQ(harness::ReadAll(DeviceFile(kSerial, target)), "data of " + WideToUtf8(name));
  }
  ExpectNoInjection();
}

TEST_F(OperationsTest, PushOutcomes) {
  scenario.failingPushes = {L"refused.obb"};
  WriteScenario();
  const std::wstring good = LocalFile(L"good.obb", "12345");
  const std::wstring refused = LocalFile(L"refused.obb", "12345");

  // A missing folder target: the full path makes the device create it.
  EXPECT_EQ(PushFile(kSerial, good, L"/sdcard/Android/obb/com.new/"), 1);
  EXPECT_EQ(harness::ReadAll(DeviceFile(kSerial, L"/sdcard/Android/obb/com.new/good.obb")), "12345");
  // The tree upload's targets: "sdcard/" + "/sub/" lands under /sdcard/sub.
  EXPECT_EQ(PushFile(kSerial, good, L"sdcard//sub/"), 1);
  EXPECT_EQ(Commands().back(), (Args{L"-s", kSerial, L"push", good, L"/sdcard/sub/good.obb"}));
  EXPECT_EQ(harness::ReadAll(DeviceFile(kSerial, L"/sdcard/sub/good.obb")), "12345");
  // The summary with "bytes in" comes before the error line: still a failure.
  EXPECT_EQ(PushFile(kSerial, refused, L"/sdcard/"), -1);
  EXPECT_EQ(PushFile(kSerial, package + L"absent.obb", L"/sdcard/"), -1);
  EXPECT_EQ(PushFile(L"no-such-device", good, L"/sdcard/"), -1);
  const size_t runs = Runs().size();
  // Outside the shared storage nothing is run at all.
  EXPECT_EQ(PushFile(kSerial, good, L"/sdcard/../system/"), -1);
  EXPECT_EQ(PushFile(kSerial, good, L"/data/local/"), -1);
  EXPECT_EQ(Runs().size(), runs);
}

// Several files into one folder in one run, as adb 1.0.40 and 1.0.41 print
// it: a refused file in the middle and the files the run lost after it are
// not delivered, every file before it is; a missing folder pushes nothing.
TEST_F(OperationsTest, SeveralFilesInOneRunInBothVersionsWords) {
  std::vector<std::wstring> locals;
  for (const wchar_t* name : {L"a b.dat", L"it's.dat", L"refused.dat", L"$(x);y.dat", L".nomedia"}) {
    locals.push_back(LocalFile(name, std::wstring(name) == L".nomedia" ? "" : "data of " + Narrow(name)));
  }
  scenario.failingPushes = {L"refused.dat"};
  for (const bool client40 : {true, false}) {
    fakeadb::ClearState(scenario.stateFolder);
    scenario.client40 = client40;
    scenario.progressLines = client40;
    WriteScenario();
    const std::wstring folder = L"/sdcard/d e;f/";
    MakeDeviceFolders(kSerial, {L"/sdcard/d e;f"});
    std::vector<size_t> reached;
    const std::vector<bool> arrived = PushFilesTogether(
        kSerial, locals, folder, [&](const PushBatchReader& run) { reached.push_back(run.current()); });
    EXPECT_EQ(arrived, (std::vector<bool>{true, true, false, false, false})) << client40;
    Args expected = {L"-s", kSerial, L"push"};
    expected.insert(expected.end(), locals.begin(), locals.end());
    expected.push_back(folder);
    EXPECT_EQ(Commands().back(), expected);
    EXPECT_EQ(harness::ReadAll(DeviceFile(kSerial, folder + L"it's.dat")), "data of it's.dat");
    EXPECT_TRUE(std::is_sorted(reached.begin(), reached.end()));
    ASSERT_FALSE(reached.empty());
    EXPECT_GE(reached.back(), 3u) << client40;  // adb's lines named the files as it went

    // Without the refusal every file arrives, the empty one too.
    scenario.failingPushes.clear();
    WriteScenario();
    EXPECT_EQ(PushFilesTogether(kSerial, locals, folder), std::vector<bool>(locals.size(), true)) << client40;
    EXPECT_EQ(harness::ReadAll(DeviceFile(kSerial, folder + L"$(x);y.dat")), "data of $(x);y.dat");
    EXPECT_EQ(PushFilesTogether(kSerial, locals, L"/sdcard/missing/"), std::vector<bool>(locals.size(), false));
    EXPECT_FALSE(IsFolder(DeviceFile(kSerial, L"/sdcard/missing")));
    scenario.failingPushes = {L"refused.dat"};
  }
  // Nothing beyond the shared storage is run at all.
  const size_t runs = Runs().size();
  EXPECT_EQ(PushFilesTogether(kSerial, locals, L"/sdcard/../system/"), std::vector<bool>(locals.size(), false));
  EXPECT_EQ(Runs().size(), runs);
  ExpectNoInjection();
}

// Whole folders in one run ("adb push D1 D2 /sdcard/"), as adb 1.0.40 and
// 1.0.41 print it: every file of them arrives, folders below included; a
// file the device refuses costs its folder and the rest of the run their
// verdict (1.0.41 counts the refused file in its closing line, so only the
// run's end tells); a target beyond the shared storage runs nothing.
TEST_F(OperationsTest, WholeFoldersInOneRunInBothVersionsWords) {
  const std::vector<std::wstring> relatives = {L"game\\a b.dat", L"game\\it's;$(x)\\c.dat",
                                               L"game\\it's;$(x)\\deep\\d e.dat", L"more & more\\f.dat"};
  std::vector<PushTreeFolder> folders = {{package + L"game", {}, {}}, {package + L"more & more", {}, {}}};
  for (const auto& relative : relatives) {
    PushTreeFolder& folder = folders[relative.rfind(L"game", 0) == 0 ? 0 : 1];
    harness::ForceFolder(package + relative.substr(0, relative.find_last_of(L'\\')));
    folder.files.push_back(LocalFile(relative, "data of " + Narrow(relative)));
    std::wstring remote = L"/sdcard/" + relative;
    for (auto& c : remote) c = c == L'\\' ? L'/' : c;
    folder.remotes.push_back(remote);
  }
  for (const bool client40 : {true, false}) {
    fakeadb::ClearState(scenario.stateFolder);
    scenario.client40 = client40;
    scenario.progressLines = client40;
    scenario.failingPushes.clear();
    WriteScenario();
    size_t named = 0;
    EXPECT_EQ(
        PushFoldersTogether(kSerial, folders, L"/sdcard/", [&](const PushTreeReader& run) { named = run.named(); }),
        (std::vector<bool>{true, true}))
        << client40;
    EXPECT_EQ(Commands().back(),
              (Args{L"-s", kSerial, L"push", package + L"game", package + L"more & more", L"/sdcard/"}));
    EXPECT_EQ(named, client40 ? relatives.size() : 0u);  // only 1.0.40 names the files on the way
    for (size_t f = 0; f < folders.size(); ++f) {
      for (size_t i = 0; i < folders[f].files.size(); ++i) {
        EXPECT_EQ(harness::ReadAll(DeviceFile(kSerial, folders[f].remotes[i])), harness::ReadAll(folders[f].files[i]))
            << Narrow(folders[f].remotes[i]);
      }
    }
    scenario.failingPushes = {L"c.dat"};
    WriteScenario();
    EXPECT_EQ(PushFoldersTogether(kSerial, folders, L"/sdcard/"), (std::vector<bool>{false, false})) << client40;
  }
  const size_t runs = Runs().size();
  EXPECT_EQ(PushFoldersTogether(kSerial, folders, L"/sdcard/../system/"), (std::vector<bool>{false, false}));
  // A device file named otherwise than adb will name it: nothing is run either.
  folders[1].remotes[0] = L"/sdcard/more & more/other.dat";
  EXPECT_EQ(PushFoldersTogether(kSerial, folders, L"/sdcard/"), (std::vector<bool>{false, false}));
  EXPECT_EQ(Runs().size(), runs);
  ExpectNoInjection();
}

// adb.exe misnames a file pushed into a device folder when its local path
// holds a non-ASCII character (the simulated adb does it as 1.0.40 does):
// files of a folder with a Chinese name still go in one run, adb gets each
// by a path of ASCII, and each lands under its own name with nothing beside it.
TEST_F(OperationsTest, FilesOfANonAsciiFolderGoInOneRunUnderTheirOwnNames) {
  // The package folder here is ASCII, this folder in it is not: adb runs in it.
  const std::wstring place = L"sdcard\\中文 目录\\";
  const std::vector<std::wstring> names = {L"-s", L"b c.dat", L"x y z.bin", L"long name here.dat", L"$(x);y.dat"};
  for (const bool client40 : {true, false}) {
    fakeadb::ClearState(scenario.stateFolder);
    scenario.client40 = client40;
    scenario.progressLines = client40;
    WriteScenario();
    harness::ForceFolder(package + place.substr(0, place.size() - 1));
    std::vector<std::wstring> locals;
    for (const auto& name : names) locals.push_back(LocalFile(place + name, "data of " + Narrow(name)));
    const std::wstring folder = L"/sdcard/游戏 数据/";
    MakeDeviceFolders(kSerial, {folder});
    EXPECT_EQ(PushFilesTogether(kSerial, locals, folder), std::vector<bool>(locals.size(), true)) << client40;
    const fakeadb::Run run = Runs().back();
    Args expected = {L"-s", kSerial, L"push"};
    for (const auto& name : names) expected.push_back(L".\\" + name);
    expected.push_back(folder);
    EXPECT_EQ(Commands().back(), expected);
    EXPECT_EQ(run.currentFolder + L"\\", package + place);
    std::vector<std::wstring> onDevice;
    for (const auto& entry : harness::ListFolder(DeviceFile(kSerial, folder))) onDevice.push_back(entry.name);
    std::sort(onDevice.begin(), onDevice.end());
    std::vector<std::wstring> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(onDevice, sorted) << client40;
    for (const auto& name : names)
      EXPECT_EQ(harness::ReadAll(DeviceFile(kSerial, folder + name)), "data of " + Narrow(name)) << Narrow(name);
  }
  ExpectNoInjection();
}

TEST_F(OperationsTest, PushReportsAdbsPercentsAsTheyCome) {
  const std::string bytes(300 * 1024, 'o');  // five chunks of 64 KiB
  const std::wstring local = LocalFile(L"big.obb", bytes);
  // adb 1.0.40 prints a line per chunk; lines that arrive together count once, as the highest.
  scenario.progressLines = true;
  WriteScenario();
  std::vector<int> seen;
  EXPECT_EQ(PushFile(kSerial, local, L"/sdcard/", [&seen](int percent) { seen.push_back(percent); }), 1);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 100);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()) && std::adjacent_find(seen.begin(), seen.end()) == seen.end());
  for (int percent : seen)
    EXPECT_TRUE(percent == 21 || percent == 42 || percent == 64 || percent == 85 || percent == 100);
  EXPECT_EQ(harness::ReadAll(DeviceFile(kSerial, L"/sdcard/big.obb")), bytes);

  // adb 1.0.41 and later print only the summary into a pipe: nothing to report.
  scenario.progressLines = false;
  WriteScenario();
  seen.clear();
  EXPECT_EQ(PushFile(kSerial, local, L"/sdcard/again/", [&seen](int percent) { seen.push_back(percent); }), 1);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(harness::ReadAll(DeviceFile(kSerial, L"/sdcard/again/big.obb")), bytes);

  // A refused push may have reported nothing; it still fails.
  scenario.failingPushes = {L"big.obb"};
  WriteScenario();
  EXPECT_EQ(PushFile(kSerial, local, L"/sdcard/", [](int) {}), -1);
}

TEST_F(OperationsTest, PushWithoutAdbFails) {
  const std::wstring good = LocalFile(L"good.obb", "1");
  DeleteFileW(AdbPath.c_str());
  EXPECT_EQ(PushFile(kSerial, good, L"/sdcard/"), -1);
}

TEST_F(OperationsTest, InstallApkJudgesTheSuccessLine) {
  const std::wstring apk = LocalFile(L"game (v1) & more.apk", "apk");
  EXPECT_EQ(InstallApk(kSerial, apk), 1);
  EXPECT_EQ(Commands().back(), (Args{L"-s", kSerial, L"install", L"-r", apk}));
  scenario.installFails = true;
  WriteScenario();
  EXPECT_EQ(InstallApk(kSerial, apk), -1);
  EXPECT_EQ(InstallApk(kSerial, package + L"absent.apk"), -1);
}

// An update over the installed game: Android 6 and older refuse an installed
// package unless adb is told to replace it, and say so only in pm's line.
TEST_F(OperationsTest, AnUpdateReplacesTheInstalledGameOnAnOldDevice) {
  const std::wstring apk = LocalFile(L"game.apk", "apk v2");
  for (const int android : {5, 6, 7, 10}) {
    SCOPED_TRACE(android);
    scenario.devices = {{kSerial, L"device", android, true}};
    WriteScenario();
    const AdbResult result = InstallApkResult(kSerial, apk);
    EXPECT_TRUE(result.succeeded) << WideToUtf8(result.adbSays);
    EXPECT_EQ(harness::ReadAll(DeviceFile(kSerial, L"/data/app/game.apk")), "apk v2");
    // What a plain install would have met there.
    const std::wstring plain = RunAdb(std::wstring(L"adb -s ") + kSerial + L" install \"" + apk + L"\"");
    EXPECT_EQ(plain.find(L"INSTALL_FAILED_ALREADY_EXISTS") != std::wstring::npos, android <= 6) << WideToUtf8(plain);
  }
}

// A failed install or push keeps adb's own words, in each form adb prints them.
TEST_F(OperationsTest, FailuresKeepAdbsOwnWords) {
  const std::wstring apk = LocalFile(L"game.apk", "apk");
  scenario.installFailure = L"INSTALL_FAILED_NO_MATCHING_ABIS: Failed to extract native libraries, res=-113";
  scenario.devices = {{kSerial, L"device", 10}};
  WriteScenario();
  EXPECT_EQ(InstallApkResult(kSerial, apk).adbSays,
            L"adb: failed to install " + apk + L": Failure [" + scenario.installFailure + L"]");
  scenario.devices = {{kSerial, L"device", 6}};
  WriteScenario();
  const AdbResult old = InstallApkResult(kSerial, apk);
  EXPECT_FALSE(old.succeeded);
  EXPECT_EQ(old.adbSays, L"Failure [INSTALL_FAILED_NO_MATCHING_ABIS]");

  const std::wstring obb = LocalFile(L"full.obb", "12345");
  scenario.pushErrors = {{L"full.obb", L"remote No space left on device"}};
  WriteScenario();
  const AdbResult full = PushFileResult(kSerial, obb, L"/sdcard/");
  EXPECT_FALSE(full.succeeded);
  EXPECT_EQ(full.adbSays,
            L"adb: error: failed to copy '" + obb + L"' to '/sdcard/full.obb': remote No space left on device");
  EXPECT_EQ(PushFileResult(L"gone", obb, L"/sdcard/").adbSays, L"adb: device 'gone' not found");
  EXPECT_TRUE(PushFileResult(kSerial, LocalFile(L"fine.obb", "1"), L"/sdcard/").adbSays.empty());
}

// df of both forms, read through the quoting; unknown is -1.
TEST_F(OperationsTest, FreeRoomOfBothDfForms) {
  for (const int android : {6, 10}) {
    SCOPED_TRACE(android);
    fakeadb::Device device{kSerial, L"device", android};
    device.sdcardFree = 3LL << 30;
    device.dataFree = 700LL << 20;
    scenario.devices = {device};
    WriteScenario();
    EXPECT_EQ(DeviceFreeBytes(kSerial, L"/sdcard"), 3LL << 30);
    EXPECT_EQ(DeviceFreeBytes(kSerial, L"/data"), 700LL << 20);
    EXPECT_EQ(Commands().back(), (Args{L"-s", kSerial, L"shell", L"df '/data'"}));
    EXPECT_EQ(DeviceFreeBytes(kSerial, L"/system"), -1);
    EXPECT_EQ(DeviceFreeBytes(L"gone", L"/sdcard"), -1);
  }
  ExpectNoInjection();
}

// The room of both in one run of df, so that one filesystem shows equal
// figures although the device writes between runs; a run whose rows do not
// stand for both is followed by one run each.
TEST_F(OperationsTest, RoomOfSdcardAndDataInOneRun) {
  for (const int android : {6, 10}) {
    SCOPED_TRACE(android);
    fakeadb::Device device{kSerial, L"device", android};
    device.sdcardFree = device.dataFree = 3LL << 30;
    device.dfDrift = 4096;
    scenario.devices = {device};
    scenario.onCommand.clear();
    WriteScenario();
    const DeviceRoom shared = DeviceRoomFor(kSerial, true, true);
    EXPECT_EQ(Commands().back(), (Args{L"-s", kSerial, L"shell", L"df '/sdcard' '/data'"}));
    EXPECT_TRUE(shared.oneFilesystem);
    EXPECT_EQ(shared.sdcardFree, shared.dataFree);
    EXPECT_GT(shared.sdcardFree, 0);

    scenario.devices[0].dataFree = 700LL << 20;
    WriteScenario();
    const DeviceRoom two = DeviceRoomFor(kSerial, true, true);
    EXPECT_FALSE(two.oneFilesystem);
    EXPECT_GT(two.sdcardFree, two.dataFree);

    // Only what is asked for is run.
    const size_t before = Commands().size();
    EXPECT_EQ(DeviceRoomFor(kSerial, false, true).sdcardFree, -1);
    EXPECT_EQ(Commands().size(), before + 1);
    EXPECT_EQ(Commands().back(), (Args{L"-s", kSerial, L"shell", L"df '/data'"}));
  }
  // A run that says nothing readable: then one run each.
  scenario.onCommand = {{L"shell", L"exit:1"}};
  WriteScenario();
  const size_t before = Commands().size();
  const DeviceRoom unknown = DeviceRoomFor(kSerial, true, true);
  EXPECT_EQ(Commands().size(), before + 3);
  EXPECT_EQ(unknown.sdcardFree, -1);
  EXPECT_EQ(unknown.dataFree, -1);
  EXPECT_FALSE(unknown.oneFilesystem);
  ExpectNoInjection();
}

// A description may name the APK as "sub/game.apk": the path is inside the
// package, whichever separator it uses.
TEST_F(OperationsTest, InstallApkTakesAPathWithASlashInsideThePackage) {
  CreateDirectoryW((package + L"sub").c_str(), nullptr);
  LocalFile(L"sub\\game.apk", "apk below sub");
  EXPECT_EQ(InstallApk(kSerial, package + L"sub/game.apk"), 1);
  EXPECT_EQ(harness::ReadAll(DeviceFile(kSerial, L"/data/app/game.apk")), "apk below sub");
}

class CountFilesTest : public PackageFixture {};

TEST_F(CountFilesTest, CountsEveryFileOfTheTreeButNoLinkedFolder) {
  const std::wstring top = package + L"sdcard\\";
  CreateDirectoryW(top.c_str(), nullptr);
  CreateDirectoryW((top + L"sub").c_str(), nullptr);
  CreateDirectoryW((top + L"sub\\deeper").c_str(), nullptr);
  CreateDirectoryW((top + L"empty").c_str(), nullptr);
  LocalFile(L"sdcard\\a.txt", "a");
  LocalFile(L"sdcard\\sub\\b.txt", "b");
  LocalFile(L"sdcard\\sub\\deeper\\c 中.txt", "c");
  const std::wstring hidden = LocalFile(L"sdcard\\sub\\hidden.dat", "h");
  SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  EXPECT_EQ(CountFiles(top), 4);
  EXPECT_EQ(CountFiles(top + L"sub\\"), 3);
  EXPECT_EQ(CountFiles(top + L"empty\\"), 0);
  EXPECT_EQ(CountFiles(package + L"missing\\"), 0);
  // The same walk also sizes the tree for the progress bar.
  LocalFile(L"sdcard\\sub\\deeper\\big.bin", std::string(70000, 'x'));
  EXPECT_EQ(MeasureFiles(top).files, 5);
  EXPECT_EQ(MeasureFiles(top).bytes, 70004u);
  DeleteFileW((top + L"sub\\deeper\\big.bin").c_str());

  // A folder link back to the top would count for ever if it were walked.
  if (CreateSymbolicLinkW((top + L"loop").c_str(), top.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY)) {
    EXPECT_EQ(CountFiles(top), 4);
    EXPECT_EQ(MeasureFiles(top).bytes, 4u);
    RemoveDirectoryW((top + L"loop").c_str());
  }
}

}  // namespace
