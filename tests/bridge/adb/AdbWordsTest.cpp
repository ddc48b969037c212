// What a push or an install said, as adb and the device print them: the
// verdict and the line kept from its output; and the free room of both forms
// of df.
#include "bridge/adb/AdbWords.h"

#include <gtest/gtest.h>

#include "bridge/adb/DeviceSpace.h"
#include "support/qvString.h"

namespace {

TEST(AdbWords, InstallKeepsTheLineThatSaysWhy) {
  const struct {
    const wchar_t* output;
    const wchar_t* words;
  } cases[] = {
      // A device with "cmd": adb's own line on stderr, before or after stdout's.
      {L"Performing Streamed Install\r\nadb: failed to install C:\\p\\g.apk: Failure "
       L"[INSTALL_FAILED_NO_MATCHING_ABIS: Failed to extract native libraries, res=-113]\r\n",
       L"adb: failed to install C:\\p\\g.apk: Failure [INSTALL_FAILED_NO_MATCHING_ABIS: Failed to extract native "
       L"libraries, res=-113]"},
      {L"adb: failed to install g.apk: Failure [INSTALL_FAILED_OLDER_SDK]\r\r\nPerforming Streamed Install\r\r\n",
       L"adb: failed to install g.apk: Failure [INSTALL_FAILED_OLDER_SDK]"},
      // An older device: the push summary, pm's lines, exit code 0.
      {L"Performing Push Install\r\ng.apk: 1 file pushed. 3.1 MB/s (1234 bytes in 0.001s)\r\n"
       L"\tpkg: /data/local/tmp/g.apk\r\nFailure [INSTALL_FAILED_ALREADY_EXISTS]\r\n",
       L"Failure [INSTALL_FAILED_ALREADY_EXISTS]"},
      {L"[100%] /data/local/tmp/g.apk\r\n\tpkg: /data/local/tmp/g.apk\r\nFailure [INSTALL_FAILED_INVALID_APK]\r\n",
       L"Failure [INSTALL_FAILED_INVALID_APK]"},
      {L"adb: failed to stat g.apk: No such file or directory\n",
       L"adb: failed to stat g.apk: No such file or directory"},
      {L"* daemon not running; starting now at tcp:5037\r\nadb: device offline\r\n", L"adb: device offline"},
      {L"Performing Streamed Install\r\nadb.exe: device offline\r\nsomething after\r\n", L"adb.exe: device offline"},
      // No pm "Failure": adb's own line, not the last one.
      {L"adb: failed to install g.apk: cmd: Can't find service: package\r\nsomething after\r\n",
       L"adb: failed to install g.apk: cmd: Can't find service: package"},
      // Neither Success nor an error: the last thing it said, not adb's progress after it.
      {L"Performing Streamed Install\r\nsomething unexpected\r\n", L"something unexpected"},
      {L"Performing Push Install\r\nsomething unexpected\r\n\tpkg: /data/local/tmp/g.apk\r\n", L"something unexpected"},
      {L"something unexpected\r\n[100%] /data/local/tmp/g.apk\r\n", L"something unexpected"},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(InstallFailureWords(c.output), c.words) << WideToUtf8(c.output);
}

TEST(AdbWords, PushKeepsAdbsErrorLine) {
  const struct {
    const wchar_t* output;
    const wchar_t* words;
  } cases[] = {
      {L"C:\\p\\a.obb: 1 file pushed, 0 skipped. 2.1 MB/s (5 bytes in 0.005s)\r\nadb: error: failed to copy "
       L"'C:\\p\\a.obb' to '/sdcard/a.obb': remote No space left on device\r\n",
       L"adb: error: failed to copy 'C:\\p\\a.obb' to '/sdcard/a.obb': remote No space left on device"},
      {L"adb.exe: error: failed to copy 'a' to 'b': remote secure_mkdirs failed: Operation not permitted\r\n"
       L"a: 0 files pushed. 0.0 MB/s (2 bytes in 0.004s)\r\n",
       L"adb.exe: error: failed to copy 'a' to 'b': remote secure_mkdirs failed: Operation not permitted"},
      {L"adb: error: failed to copy 'a' to 'b': remote No space left on device\r\na: 0 files pushed. 0.0 MB/s (2 "
       L"bytes in 0.004s)\r\n",
       L"adb: error: failed to copy 'a' to 'b': remote No space left on device"},
      {L"adb: error: cannot open 'C:\\p\\a.obb': Permission denied\r\nadb: error: failed to copy 'b' to 'c': remote "
       L"x\r\n",
       L"adb: error: cannot open 'C:\\p\\a.obb': Permission denied"},  // the first error is the cause
      {L"something odd\r\n[100%] /sdcard/a.obb\r\n", L"something odd"},
      {L"adb: device 'emulator-5554' not found\r\n", L"adb: device 'emulator-5554' not found"},
      {L"error: no devices/emulators found\n", L"error: no devices/emulators found"},
      {L"a: 1 file pushed, 0 skipped. 2.1 MB/s (5 bytes in 0.0",
       L"a: 1 file pushed, 0 skipped. 2.1 MB/s (5 bytes in 0.0"},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(PushFailureWords(c.output), c.words) << WideToUtf8(c.output);
}

TEST(PushSucceeded, SummaryWithoutErrorLine) {
  struct Case {
    const wchar_t* output;
    bool ok;
  };
  const Case cases[] = {
      {L"C:\\p\\a.obb: 1 file pushed, 0 skipped. 2.1 MB/s (12345 bytes in 0.050s)\r\n", true},
      {L"C:\\p\\a.obb: 1 file pushed, 0 skipped. (0 bytes in 0.001s)\n", true},
      // adb 1.0.40, an empty file: no byte count at all.
      {L"[   ?] /sdcard/.nomedia: 0/?\r\nC:\\p\\.nomedia: 1 file pushed.\r\n", true},
      {L"C:\\p\\.nomedia: 1 file pushed.\r\nadb: error: failed to copy 'C:\\p\\.nomedia' to '/sdcard/.nomedia': "
       L"remote couldn't create file: Permission denied\r\n",
       false},
      {L"C:\\p\\a.obb: 1 file pushed, 0 skipped.\r\n", true},
      // An adb that died in the middle of its summary proves nothing.
      {L"C:\\p\\a.obb: 1 file pushed, 0 skipped. 2.1 MB/s (30000 by", false},
      {L"C:\\p\\a.obb: 1 file pushed", false},
      {L"C:\\p\\a.obb: 0 files pushed.\r\n", false},
      {L"C:\\p\\a.obb: 1 file pushed, 0 skipped. 2.1 MB/s (12345 bytes in 0.005s)\r\n"
       L"adb: error: failed to copy 'C:\\p\\a.obb' to '/sdcard/a.obb': remote couldn't create file: Permission "
       L"denied\r\n",
       false},
      {L"adb.exe: error: failed to copy 'a' to 'b': remote couldn't create file: Is a directory\r\n"
       L"a: 0 files pushed. 0.0 MB/s (2 bytes in 0.004s)\r\n",
       false},
      {L"adb: error: cannot stat 'x': No such file or directory\n", false},
      {L"", false},
      {L"bytes in 0.1s", false},
      {L"Bytes In", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PushSucceeded(c.output), c.ok) << c.output;
  }
}

TEST(InstallSucceeded, NeedsASuccessLine) {
  EXPECT_TRUE(InstallSucceeded(L"Performing Streamed Install\r\nSuccess\r\n"));
  EXPECT_TRUE(InstallSucceeded(L"Performing Push Install\nC:\\a.apk: 1 file pushed. (9 bytes in 0.1s)\nSuccess"));
  EXPECT_FALSE(InstallSucceeded(
      L"Performing Streamed Install\r\nadb: failed to install C:\\a.apk: Failure [INSTALL_FAILED_INVALID_APK]\r\n"));
  EXPECT_FALSE(InstallSucceeded(L"Failure [INSTALL_FAILED_INVALID_APK]\nNo Success here\n"));
  EXPECT_FALSE(InstallSucceeded(L""));
}

TEST(DeviceSpace, BothFormsOfDf) {
  constexpr long long kGb = 1LL << 30, kMb = 1LL << 20;
  const struct {
    const wchar_t* output;
    long long free;
  } cases[] = {
      // toolbox, Android 6 and older: the given path and sizes with units.
      {L"Filesystem               Size     Used     Free   Blksize\r\n/sdcard                 12.1G     3.2G     8.9G  "
       L" "
       L"4096\r\n",
       8 * kGb + 9 * kGb / 10},
      {L"Filesystem               Size     Used     Free   Blksize\r\n/data      980.0M   500.5M   479.5M   4096\n",
       479 * kMb + 5 * kMb / 10},
      {L"Filesystem             Size   Used   Free   Blksize\n/sdcard                12G    3G     9G     4096\n",
       9 * kGb},
      // toybox, Android 7 and later: 1K blocks.
      {L"Filesystem     1K-blocks    Used Available Use% Mounted on\r\n/dev/fuse       26214400 5242880  20971520  "
       L"20% /storage/emulated\r\n",
       20 * kGb},
      {L"Filesystem 1K-blocks Used Available Use% Mounted on\n/dev/block/by-name/userdata\n  1000 10 990 1% /data\n",
       990 * 1024},
      // Sizes of a terabyte and more; an old emulator's linker warning before the header.
      {L"Filesystem               Size     Used     Free   Blksize\r\n/sdcard                  2.0T   512.0G     1.5T  "
       L" 4096\r\n",
       (1LL << 40) + (1LL << 40) / 2},
      {L"WARNING: linker: libdvm.so has text relocations. This is wasting memory and is a security risk. Please "
       L"fix.\r\n"
       L"Filesystem               Size     Used     Free   Blksize\r\n/sdcard                12.1G     3.2G     8.9G   "
       L"4096\r\n",
       8 * kGb + 9 * kGb / 10},
      // Unknown: an error, another form, a cut output, nothing.
      {L"df: /sdcard: No such file or directory\n", -1},
      {L"Filesystem     1K-blocks    Used Available Use% Mounted on\r\ndf: '/sdcard': Permission denied\r\n", -1},
      {L"/sdcard: 1234K total, 12K used, 1222K available (block size 4096)\n", -1},
      {L"Filesystem     1K-blocks    Used Available Use% Mounted on\r\n", -1},
      {L"Filesystem Size Used Free Blksize\n/sdcard 12.1G 3.2G 8.9X 4096\n", -1},
      {L"Filesystem 1K-blocks Used Available Use% Mounted on\n/dev/fuse 1 1 99999999999999999999 1% /x\n", -1},
      {L"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDfFree(c.output), c.free) << WideToUtf8(c.output);
}

// Whether /sdcard and /data are one filesystem, from df's columns, or from
// equal size and used figures of one run (a FUSE sdcard reports its
// partition's figures; two runs differ by what the device wrote meanwhile).
TEST(DeviceSpace, OneFilesystemOrTwo) {
  const std::wstring toybox = L"Filesystem     1K-blocks    Used Available Use% Mounted on\r\n";
  const std::wstring toolbox = L"Filesystem               Size     Used     Free   Blksize\r\n";
  const std::wstring fuse = L"/dev/fuse       26214400 5242880  20971520  20% /storage/emulated\r\n";
  const std::wstring data = L"/dev/block/dm-0 26214400 5242880  20971520  20% /data\r\n";
  const std::wstring dataLater = L"/dev/block/dm-0 26214400 5242884  20971516  20% /data\r\n";
  const struct {
    std::wstring output;
    bool read;
    bool one;
  } cases[] = {
      {toybox + fuse + data, true, true},
      {toybox + fuse + dataLater, true, false},  // another filesystem of the same size
      // sdcardfs over /data/media keeps a reserve: its figures differ, its device lies in /data.
      {toybox + L"/data/media 26214400 5263360 20950528 21% /storage/emulated\r\n" + data, true, true},
      {toybox + L"/dev/block/dm-0 26214400 5242880 20971520 20% /storage/emulated/0\r\n" + dataLater, true, true},
      {toybox + L"tmpfs 1024 0 1024 0% /mnt\r\ntmpfs 2048 0 2048 0% /storage\r\n", true, false},
      {toybox + L"/dev/block/vold/public:179,65 62367744 1024 62366720 1% /storage/ABCD-1234\r\n" + data, true, false},
      {toolbox + L"/sdcard 12.1G 3.2G 8.9G 4096\r\n/data 12.1G 3.2G 8.9G 4096\r\n", true, true},
      {toolbox + L"/sdcard 12.1G 3.2G 8.9G 4096\r\n/data 12.1G 3.3G 8.8G 4096\r\n", true, false},
      {L"WARNING: linker: libc.so: unused DT entry\r\n" + toybox + fuse + data, true, true},
      // Rows that do not stand for both paths.
      {toybox + fuse + L"df: '/data': Permission denied\r\n", false, false},
      {toybox + fuse, false, false},
      {toybox + fuse + data + data, false, false},
      {L"", false, false},
  };
  for (const auto& c : cases) {
    DeviceRoom room;
    EXPECT_EQ(RoomFromOneRun(c.output, room), c.read) << WideToUtf8(c.output);
    if (!c.read) continue;
    EXPECT_EQ(room.oneFilesystem, c.one) << WideToUtf8(c.output);
    EXPECT_GT(room.sdcardFree, 0) << WideToUtf8(c.output);
    EXPECT_GT(room.dataFree, 0) << WideToUtf8(c.output);
  }
  // Two runs: equal figures prove nothing, only the columns do.
  EXPECT_FALSE(RoomFromTwoRuns(toybox + fuse, toybox + data).oneFilesystem);
  EXPECT_FALSE(
      RoomFromTwoRuns(toolbox + L"/sdcard 12.1G 3.2G 8.9G 4096\r\n", toolbox + L"/data 12.1G 3.2G 8.9G 4096\r\n")
          .oneFilesystem);
  EXPECT_TRUE(
      RoomFromTwoRuns(toybox + L"/data/media 26214400 5263360 20950528 21% /storage/emulated\r\n", toybox + dataLater)
          .oneFilesystem);
  const DeviceRoom unknown = RoomFromTwoRuns(L"df: /sdcard: No such file or directory\r\n", toybox + data);
  EXPECT_EQ(unknown.sdcardFree, -1);
  EXPECT_EQ(unknown.dataFree, 20971520LL * 1024);
  EXPECT_FALSE(unknown.oneFilesystem);
}

}  // namespace
