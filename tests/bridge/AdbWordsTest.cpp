// adb's own words about a failure, as adb and the device print them: the
// line kept from an install's or a push's output, the states of the device
// list, and the free room of both forms of df.
#include "bridge/AdbWords.h"

#include <gtest/gtest.h>

#include "bridge/DeviceSpace.h"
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
      // Neither Success nor an error: the last thing it said.
      {L"Performing Streamed Install\r\nsomething unexpected\r\n", L"something unexpected"},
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
      {L"adb: device 'emulator-5554' not found\r\n", L"adb: device 'emulator-5554' not found"},
      {L"error: no devices/emulators found\n", L"error: no devices/emulators found"},
      {L"a: 1 file pushed, 0 skipped. 2.1 MB/s (5 bytes in 0.0",
       L"a: 1 file pushed, 0 skipped. 2.1 MB/s (5 bytes in 0.0"},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(PushFailureWords(c.output), c.words) << WideToUtf8(c.output);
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

}  // namespace
