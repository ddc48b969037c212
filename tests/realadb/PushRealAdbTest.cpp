// Device folders and pushes through Google's adb.exe: names that adb's
// command line, adb's shell joining or the device's sh could take apart
// arrive as exactly the folders and files meant, and failures are failures
// although adb prints its "bytes in" summary for them too.
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <vector>

#include "RealAdbFixture.h"
#include "bridge/UnitAdb.h"
#include "bridge/adb/AdbCommands.h"
#include "support/qvPaths.h"

namespace {

// Bytes that a text-mode copy or a code page conversion would change.
std::string Content(const std::wstring& seed, size_t size = 70) {
  std::string bytes = WideToUtf8(seed) + "\r\n\n\0\xff\xfe\x1a";
  bytes.resize(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = char(bytes[i] ^ char(i * 7));
  return bytes;
}

class PushRealAdbTest : public RealAdbTest {
 protected:
  void SetUp() override {
    RealAdbTest::SetUp();
    phone = Sim("phone");
  }
  SimDevice phone;
};

// OBB folder ids as a hostile package description could name them.
const wchar_t* const kFolderIds[] = {
    L"com.x y",      L"it's", L"a\"b", L"$(reboot)", L"`id`",  L"a;b&c|d",         L"(x)",   L"<in>out", L"数据 包",
    L"\xD83D\xDE00", L"*?",   L"~",    L"#c",        L"{a,b}", L"x\"; reboot; \"", L"$HOME", L"a\\\"b",  L"'\\''",
};

TEST_F(PushRealAdbTest, HostileFolderIdsBecomeExactlyThoseFolders) {
  std::set<std::wstring> expectedNames;
  for (const wchar_t* id : kFolderIds) {
    MakeDeviceDirs(phone.serial, std::wstring(L"Android/obb/") + id);
    std::wstring expected = std::wstring(L"/sdcard/Android/obb/") + id;
    for (auto& c : expected) c = c == L'\\' ? L'/' : c;  // a backslash separates levels
    EXPECT_TRUE(DeviceFolderExists(phone, expected)) << WideToUtf8(id);
    expectedNames.insert(expected.substr(20, expected.find(L'/', 20) - 20));
  }
  // Nothing but the intended folders: no stray "com.x" from "com.x y"...
  for (const auto& name : DeviceFolderNames(phone, L"/sdcard/Android/obb")) {
    EXPECT_TRUE(expectedNames.count(name)) << WideToUtf8(name);
  }
  const std::vector<std::wstring> root = DeviceFolderNames(phone, L"/");
  EXPECT_EQ(std::set<std::wstring>(root.begin(), root.end()), (std::set<std::wstring>{L"data", L"sdcard", L"system"}));
  ExpectNothingInterpreted(phone);
}

// Local names that Windows allows, pushed into a folder target.
const wchar_t* const kLocalNames[] = {
    L"a b.obb",
    L"it's.obb",
    L"$(reboot).obb",
    L"`id`.obb",
    L"a;b.obb",
    L"a&b.obb",
    L"(x).obb",
    L"数据 包.obb",
    L"\xD83D\xDE00 表情.obb",
    L"$HOME %PATH% !x! ^.obb",
    L"~#{a,b}[1].obb",
    L"main.1.com.x.obb",
};

TEST_F(PushRealAdbTest, HostileLocalNamesArriveByteExactInFolderTargets) {
  const std::wstring folder = L"/sdcard/Android/obb/com.push test;$x/";
  MakeDeviceDirs(phone.serial, L"Android/obb/com.push test;$x");
  for (const wchar_t* name : kLocalNames) {
    const std::string bytes = Content(name);
    const std::wstring local = LocalFile(name, bytes);
    EXPECT_EQ(PushFile(phone.serial, local, folder), 1) << WideToUtf8(name);
    EXPECT_TRUE(DeviceFileIs(phone, folder + name, bytes)) << WideToUtf8(name);
  }
  EXPECT_EQ(DeviceFolderNames(phone, folder).size(), std::size(kLocalNames));
  ExpectNothingInterpreted(phone);
}

TEST_F(PushRealAdbTest, FullDevicePathsWithNamesWindowsForbids) {
  struct Case {
    const wchar_t* devicePath;
  };
  const Case cases[] = {
      {L"/sdcard/q \"quoted\" | piped/a <b> ?*.obb"},
      {L"/sdcard/Download/数据 包/\xD83D\xDE00 \"x\".obb"},
      {L"/sdcard/new/deeper/missing/levels.obb"},  // the device makes missing folders
  };
  int i = 0;
  for (const auto& c : cases) {
    const std::string bytes = Content(c.devicePath);
    const std::wstring local = LocalFile(L"full" + std::to_wstring(++i) + L".obb", bytes);
    EXPECT_EQ(PushFile(phone.serial, local, c.devicePath), 1) << WideToUtf8(c.devicePath);
    EXPECT_TRUE(DeviceFileIs(phone, c.devicePath, bytes)) << WideToUtf8(c.devicePath);
  }
  ExpectNothingInterpreted(phone);
}

TEST_F(PushRealAdbTest, LargeFileArrivesWhole) {
  const std::string bytes = Content(L"large", 3 * 65536 + 123);
  const std::wstring local = LocalFile(L"large data.obb", bytes);
  EXPECT_EQ(PushFile(phone.serial, local, L"/sdcard/Android/obb/"), 1);
  EXPECT_TRUE(DeviceFileIs(phone, L"/sdcard/Android/obb/large data.obb", bytes));
}

// adb.exe 1.0.40 reports each chunk into the pipe ("[ NN%] REMOTE"), read
// while the file travels: the progress bar's percents, rising to 100. Lines
// that reach the pipe together count once, so how many calls come depends on
// the machine's pace; the lines themselves are all in the output.
TEST_F(PushRealAdbTest, LargeFileReportsItsPercentsOnTheWay) {
  const std::string bytes = Content(L"percents", 10 * 65536);
  const std::wstring local = LocalFile(L"percents.obb", bytes);
  std::vector<int> seen;
  EXPECT_EQ(PushFile(phone.serial, local, L"/sdcard/Android/obb/", [&seen](int percent) { seen.push_back(percent); }),
            1);
  EXPECT_TRUE(DeviceFileIs(phone, L"/sdcard/Android/obb/percents.obb", bytes));
  ASSERT_FALSE(seen.empty()) << "adb printed no percent line";
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(seen.back(), 100);

  const std::wstring output = RunAdb(PushCommand(phone.serial, local, L"/sdcard/Android/obb/again.obb"));
  int lines = 0;
  for (size_t at = output.find(L"%] /sdcard/Android/obb/again.obb"); at != std::wstring::npos;
       at = output.find(L"%] /sdcard/Android/obb/again.obb", at + 1)) {
    ++lines;
  }
  EXPECT_GE(lines, 5) << WideToUtf8(output);
}

// For an empty file adb 1.0.40 prints no byte count at all, only
// "LOCAL: 1 file pushed." (".nomedia" files are empty, and common).
TEST_F(PushRealAdbTest, EmptyFilesAreSuccessesAndFailuresStayFailures) {
  const std::wstring local = LocalFile(L".nomedia", "");
  const std::wstring output = RunAdb(PushCommand(phone.serial, local, L"/sdcard/Download/.nomedia"));
  EXPECT_EQ(output.find(L"bytes in"), std::wstring::npos) << WideToUtf8(output);
  EXPECT_EQ(PushFile(phone.serial, local, L"/sdcard/Android/data/"), 1);
  EXPECT_TRUE(DeviceFileIs(phone, L"/sdcard/Android/data/.nomedia", ""));
  EXPECT_EQ(PushFile(phone.serial, LocalFile(L"空 文件.txt", ""), L"/sdcard/新 目录/空 文件.txt"), 1);
  EXPECT_TRUE(DeviceFileIs(phone, L"/sdcard/新 目录/空 文件.txt", ""));
  EXPECT_EQ(PushFile(phone.serial, local, L"/sdcard/denied/.nomedia"), -1);
  EXPECT_FALSE(DeviceFileExists(phone, L"/sdcard/denied/.nomedia"));
}

// adb prints "N bytes in T s" also for a copy that failed.
TEST_F(PushRealAdbTest, FailedPushesAreFailuresDespiteBytesIn) {
  // A file where the target's folder should be: the device cannot make it.
  const std::wstring blocker = LocalFile(L"blocker", "x");
  ASSERT_EQ(PushFile(phone.serial, blocker, L"/sdcard/blocker"), 1);

  struct Case {
    const wchar_t* target;
    const char* deviceSays;
  };
  const Case cases[] = {
      {L"/sdcard/denied/game.obb", "Permission denied"},      // a push path that fails
      {L"/sdcard/blocker/game.obb", "Not a directory"},       // its folder cannot exist
      {L"/sdcard/full/game.obb", "No space left on device"},  // the device is full
  };
  const std::wstring local = LocalFile(L"game.obb", Content(L"game"));
  for (const auto& c : cases) {
    const std::wstring output = RunAdb(PushCommand(phone.serial, local, c.target));
    EXPECT_NE(output.find(L"bytes in"), std::wstring::npos) << WideToUtf8(output);
    EXPECT_NE(WideToUtf8(output).find(c.deviceSays), std::string::npos) << WideToUtf8(output);
    EXPECT_EQ(PushFile(phone.serial, local, c.target), -1) << WideToUtf8(c.target);
    EXPECT_FALSE(DeviceFileExists(phone, c.target)) << WideToUtf8(c.target);
  }
}

TEST_F(PushRealAdbTest, ConnectionLostMidPushIsAFailure) {
  const SimDevice flaky = Sim("flaky");
  const std::wstring local = LocalFile(L"dropped.obb", Content(L"dropped", 200000));
  EXPECT_EQ(PushFile(flaky.serial, local, L"/sdcard/Android/obb/dropped.obb"), -1);
  EXPECT_FALSE(DeviceFileExists(flaky, L"/sdcard/Android/obb/dropped.obb"));
}

TEST_F(PushRealAdbTest, TargetsOutsideSharedStorageAreNotPushed) {
  const std::wstring local = LocalFile(L"escape.obb", "x");
  for (const wchar_t* target :
       {L"/sdcard/../data/local/tmp/escape.obb", L"/system/escape.obb", L"sdcard/../escape.obb"}) {
    EXPECT_EQ(PushFile(phone.serial, local, target), -1) << WideToUtf8(target);
  }
  EXPECT_FALSE(DeviceFileExists(phone, L"/data/local/tmp/escape.obb"));
  EXPECT_FALSE(DeviceFileExists(phone, L"/escape.obb"));
}

}  // namespace

namespace {

// adb.exe is no long-path program; PushFile hands it a form it can open.
// (Under Wine it opens every form, the plain long path and "\\?\" included.)
TEST_F(PushRealAdbTest, ALocalPathBeyond260CharactersArrives) {
  std::wstring folder = L"\\\\?\\" + WorkFolder();
  for (int i = 0; i < 3; ++i) {
    folder += std::wstring(90, wchar_t(L'a' + i)) + L"\\";
    CreateDirectoryW(folder.c_str(), nullptr);
  }
  const std::string bytes = Content(L"long");
  const HANDLE file =
      CreateFileW((folder + L"数据 包.obb").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
  CloseHandle(file);
  const std::wstring local = folder.substr(4) + L"数据 包.obb";
  ASSERT_GT(local.size(), 300u);
  EXPECT_EQ(PushFile(phone.serial, local, L"/sdcard/long/"), 1);
  EXPECT_TRUE(DeviceFileIs(phone, L"/sdcard/long/数据 包.obb", bytes)) << "the device name is the long one";
}

}  // namespace

namespace {

// Several files into one folder in one adb run: every name as adb's command
// line and the device must keep it, the verdicts from adb's own lines; a
// refused file, and those the run lost after it, are not delivered.
TEST_F(PushRealAdbTest, SeveralFilesInOneRunArriveWithTheirVerdicts) {
  std::vector<std::wstring> locals;
  std::vector<std::string> contents;
  for (const wchar_t* name : {L"a b.dat", L"it's.dat", L"$(reboot).dat", L"`id`.dat", L"a;b&c.dat", L"~#{a,b}[1].dat",
                              L"$HOME %PATH% !x! ^.dat", L".nomedia"}) {
    contents.push_back(std::wstring(name) == L".nomedia" ? std::string() : Content(name));
    locals.push_back(LocalFile(name, contents.back()));
  }
  MakeDeviceFolders(phone.serial, {L"/sdcard/many;$x/", L"/sdcard/denied/"});
  std::vector<size_t> reached;
  const std::vector<bool> arrived = PushFilesTogether(
      phone.serial, locals, L"/sdcard/many;$x/", [&](const PushBatchReader& run) { reached.push_back(run.current()); });
  for (size_t i = 0; i < locals.size(); ++i) {
    EXPECT_TRUE(arrived[i]) << WideToUtf8(locals[i]);
    EXPECT_TRUE(DeviceFileIs(phone, L"/sdcard/many;$x/" + ExtractFileName(locals[i]), contents[i]))
        << WideToUtf8(locals[i]);
  }
  EXPECT_TRUE(std::is_sorted(reached.begin(), reached.end()));
  ASSERT_FALSE(reached.empty());
  EXPECT_EQ(reached.back(), locals.size());

  // A folder the device refuses: nothing there counts as delivered.
  const std::vector<bool> refused = PushFilesTogether(phone.serial, locals, L"/sdcard/denied/");
  EXPECT_EQ(refused, std::vector<bool>(locals.size(), false));
  // A folder that does not exist: adb pushes nothing.
  EXPECT_EQ(PushFilesTogether(phone.serial, locals, L"/sdcard/missing/"), std::vector<bool>(locals.size(), false));
  EXPECT_FALSE(DeviceFolderExists(phone, L"/sdcard/missing"));
  ExpectNothingInterpreted(phone);
}

}  // namespace

namespace {

// adb.exe misnames a file pushed into a device folder when the local path
// holds a non-ASCII character anywhere (its C runtime reads the UTF-8 path in
// the ANSI code page): "中文 目录\b c.dat" lands as ".../b". Files of such a
// folder still go together, and each lands under its own name byte for byte,
// with nothing else beside them.
TEST_F(PushRealAdbTest, SeveralFilesOfANonAsciiFolderArriveUnderTheirOwnNames) {
  const std::wstring folder = WorkFolder() + L"中文 目录\\下载 游戏\\";
  CreateDirectoryW((WorkFolder() + L"中文 目录").c_str(), nullptr);
  CreateDirectoryW(folder.c_str(), nullptr);
  std::vector<std::wstring> locals;
  std::vector<std::string> contents;
  std::set<std::wstring> names;
  for (int i = 0; i < 40; ++i) {
    const std::wstring name = i == 0   ? L"-s"
                              : i == 1 ? L"b c.dat"
                                       : L"long name " + std::to_wstring(i) + L" of a file.bin";
    contents.push_back(Content(name, 100 + size_t(i) * 37));
    std::ofstream out((folder + name).c_str(), std::ios::binary | std::ios::trunc);
    out.write(contents.back().data(), std::streamsize(contents.back().size()));
    ASSERT_TRUE(bool(out)) << WideToUtf8(name);
    locals.push_back(folder + name);
    names.insert(name);
  }
  for (const auto& local : locals) EXPECT_TRUE(CanPushTogether(local)) << WideToUtf8(local);
  MakeDeviceFolders(phone.serial, {L"/sdcard/中文 目录/"});
  const std::vector<bool> arrived = PushFilesTogether(phone.serial, locals, L"/sdcard/中文 目录/");
  for (size_t i = 0; i < locals.size(); ++i) {
    EXPECT_TRUE(arrived[i]) << WideToUtf8(locals[i]);
    EXPECT_TRUE(DeviceFileIs(phone, L"/sdcard/中文 目录/" + ExtractFileName(locals[i]), contents[i]))
        << WideToUtf8(locals[i]);
  }
  const std::vector<std::wstring> onDevice = DeviceFolderNames(phone, L"/sdcard/中文 目录");
  EXPECT_EQ(std::set<std::wstring>(onDevice.begin(), onDevice.end()), names);
  // A non-ASCII file name itself still goes alone.
  EXPECT_FALSE(CanPushTogether(folder + L"存档.sav"));
  ExpectNothingInterpreted(phone);
}

}  // namespace
