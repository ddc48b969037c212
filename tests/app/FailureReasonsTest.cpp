// adb's words about a failure turned into a reason a player understands,
// with the code or adb's line beside it, and the boxes built from them.
#include "app/FailureReasons.h"

#include <gtest/gtest.h>

#include "support/qvString.h"
#include "tests/harness/Texts.h"

namespace {

bool Has(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

TEST(FailureReasons, EachCauseNamedPlainlyWithAdbsWordsBeside) {
  const struct {
    const wchar_t* adbSays;
    const wchar_t* names;  // what the reason must name
    const wchar_t* shown;  // the code or adb's line, as printed
  } cases[] = {
      {L"adb: failed to install C:\\g.apk: Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]", L"设备存储空间不足",
       L"（INSTALL_FAILED_INSUFFICIENT_STORAGE）"},
      {L"adb: error: failed to copy 'a.obb' to '/sdcard/a.obb': remote No space left on device", L"设备存储空间不足",
       L"remote No space left on device）"},
      {L"Failure [INSTALL_FAILED_UPDATE_INCOMPATIBLE: Package com.x signatures do not match]", L"签名",
       L"（INSTALL_FAILED_UPDATE_INCOMPATIBLE）"},
      {L"Failure [INSTALL_PARSE_FAILED_INCONSISTENT_CERTIFICATES]", L"卸载", L"INCONSISTENT_CERTIFICATES）"},
      {L"Failure [INSTALL_FAILED_SHARED_USER_INCOMPATIBLE]", L"签名", L"SHARED_USER_INCOMPATIBLE）"},
      {L"Failure [INSTALL_FAILED_VERSION_DOWNGRADE]", L"更新版本", L"VERSION_DOWNGRADE）"},
      {L"adb: failed to install g.apk: Failure [INSTALL_FAILED_NO_MATCHING_ABIS: Failed to extract native "
       L"libraries, res=-113]",
       L"处理器（CPU 架构）", L"（INSTALL_FAILED_NO_MATCHING_ABIS）"},
      {L"Failure [INSTALL_FAILED_CPU_ABI_INCOMPATIBLE]", L"ARM", L"CPU_ABI_INCOMPATIBLE）"},
      {L"Failure [INSTALL_FAILED_OLDER_SDK]", L"安卓版本", L"OLDER_SDK）"},
      {L"Failure [INSTALL_PARSE_FAILED_NO_CERTIFICATES]", L"安装包已损坏或不完整", L"NO_CERTIFICATES）"},
      {L"Failure [INSTALL_FAILED_INVALID_APK]", L"重新下载", L"INVALID_APK）"},
      {L"Failure [INSTALL_FAILED_USER_RESTRICTED]", L"“USB安装”", L"USER_RESTRICTED）"},
      {L"Failure [INSTALL_FAILED_VERIFICATION_FAILURE]", L"拒绝", L"VERIFICATION_FAILURE）"},
      {L"Failure [INSTALL_FAILED_ABORTED: User rejected permissions]", L"拒绝", L"（INSTALL_FAILED_ABORTED）"},
      {L"Failure [INSTALL_FAILED_TEST_ONLY]", L"测试", L"TEST_ONLY）"},
      {L"Failure [INSTALL_FAILED_MISSING_SHARED_LIBRARY]", L"系统组件", L"MISSING_SHARED_LIBRARY）"},
      {L"Failure [INSTALL_FAILED_MISSING_FEATURE]", L"功能", L"MISSING_FEATURE）"},
      {L"Failure [INSTALL_FAILED_DEXOPT]", L"出错", L"DEXOPT）"},
      {L"Failure [INSTALL_FAILED_ALREADY_EXISTS]", L"已装有这个游戏", L"（INSTALL_FAILED_ALREADY_EXISTS）"},
      {L"adb: error: failed to copy 'a' to 'b': remote couldn't create file: Read-only file system", L"不允许",
       L"Read-only file system）"},
      {L"adb: error: failed to copy 'a' to 'b': remote couldn't create file: Permission denied", L"不允许",
       L"Permission denied）"},
      {L"adb: error: failed to copy 'a' to 'b': remote secure_mkdirs failed: Operation not permitted", L"不允许",
       L"secure_mkdirs failed: Operation not permitted）"},
      {L"adb: device offline", L"断开", L"（adb: device offline）"},
      {L"adb: device 'emulator-5554' not found", L"重新连接", L"not found）"},
      {L"adb: no devices/emulators found", L"断开", L"no devices/emulators found）"},
      // Anything else: adb's own line as printed, so it can be searched.
      {L"Failure [INSTALL_FAILED_INTERNAL_ERROR]", L"adb 报告：", L"INSTALL_FAILED_INTERNAL_ERROR"},
      // An unknown code is never judged by its words ("not found" is no lost device here).
      {L"Failure [INSTALL_FAILED_INTERNAL_ERROR: Session 5 not found]", L"adb 报告：",
       L"INSTALL_FAILED_INTERNAL_ERROR"},
      // Words of the device's that are no refusal of its own.
      {L"adb: error: failed to copy 'a' to 'b': Permission denied", L"adb 报告：", L"Permission denied"},
      {L"", L"没有得到 adb 的回答", L""},
  };
  for (const auto& c : cases) {
    const std::wstring reason = FailureReason(c.adbSays);
    EXPECT_TRUE(Has(reason, c.names)) << WideToUtf8(reason);
    EXPECT_TRUE(Has(reason, c.shown)) << WideToUtf8(reason);
  }
}

// adb could not read a file on this PC (held by an antivirus, a OneDrive file
// not downloaded yet, no read permission, a path too long for it): the file
// is named and what to do about it, and the device is not blamed.
TEST(FailureReasons, AFileOnThisPcIsNotTheDevicesFault) {
  const struct {
    const wchar_t* adbSays;
    const wchar_t* name;
  } cases[] = {
      {L"adb: error: cannot stat 'C:\\Users\\玩家\\游戏\\main.obb': Permission denied", L"main.obb"},
      {L"adb: error: cannot stat 'C:\\p\\a.obb': No such file or directory", L"a.obb"},
      {L"adb.exe: error: cannot open 'C:\\p\\b.obb': Permission denied", L"b.obb"},
      {L"adb: error: failed to read all of 'C:/p/c.sav': Invalid argument", L"c.sav"},
      {L"adb: error: failed to stat local file 'C:\\p\\d.obb': Permission denied", L"d.obb"},
      {L"adb: error: opening 'C:\\p\\e.obb' locally failed: Permission denied", L"e.obb"},
      {L"adb: error: cannot read 'C:\\p\\f.obb': Input/output error", L"f.obb"},
      {L"adb: failed to stat C:\\p\\g.apk: No such file or directory", L"g.apk"},
      {L"adb: failed to open C:\\p\\h.apk: Permission denied", L"h.apk"},
      {L"adb: error: cannot stat 'D:\\remote files\\i.obb': Permission denied", L"i.obb"},
  };
  for (const auto& c : cases) {
    const std::wstring reason = FailureReason(c.adbSays);
    EXPECT_EQ(reason.rfind(L"电脑上的文件 " + std::wstring(c.name) + L" 读不出来：", 0), 0u) << WideToUtf8(reason);
    EXPECT_TRUE(Has(reason, L"占用") && Has(reason, L"OneDrive") && Has(reason, L"复制到别的文件夹"))
        << WideToUtf8(reason);
    EXPECT_FALSE(Has(reason, L"设备")) << WideToUtf8(reason);
    EXPECT_TRUE(Has(reason, L"（" + std::wstring(c.adbSays) + L"）")) << WideToUtf8(reason);
  }
  // The device's own words stay the device's, whatever else they hold.
  const std::wstring remote = FailureReason(
      L"adb: error: failed to copy 'cannot open' to '/sdcard/x': remote couldn't create file: Permission denied");
  EXPECT_EQ(remote.rfind(L"设备不允许把文件放进这个文件夹。", 0), 0u) << WideToUtf8(remote);
}

// Our own temporary copy of the APK (for an adb that cannot open its path)
// failed: the temporary folder is named, the package is not blamed.
TEST(FailureReasons, OurTemporaryCopyIsNotThePackagesFault) {
  const std::wstring line = ApkCopyFailureLine(L"游戏.apk", L"C:\\Users\\玩家\\AppData\\Local\\Temp\\");
  EXPECT_EQ(line.rfind(L"安装包 游戏.apk 未装上：无法在临时文件夹 C:\\Users\\玩家\\AppData\\Local\\Temp\\ 中", 0), 0u)
      << WideToUtf8(line);
  EXPECT_FALSE(Has(line, L"重新下载")) << WideToUtf8(line);
  EXPECT_TRUE(Has(ApkCopyFailureLine(L"游戏.apk", L""), L"临时文件夹 %TEMP% 中"));
  EXPECT_EQ(MissingApkLine(L""), L"游戏包没有指明安装包。请重新下载游戏包。");
  EXPECT_EQ(MissingApkLine(L"demo.apk"), L"游戏包中没有安装包 demo.apk。请重新下载游戏包。");
}

TEST(FailureReasons, LongWordsKeepTheirStartAndCause) {
  const std::wstring path = L"C:\\Users\\玩家\\Downloads\\" + std::wstring(300, L'x') + L"\\main.obb";
  const std::wstring reason =
      FailureReason(L"adb: error: failed to copy '" + path + L"' to '/sdcard/x': remote couldn't create file: Odd");
  EXPECT_LT(reason.size(), 120u);
  EXPECT_EQ(reason.rfind(L"adb 报告：adb: error: failed to copy", 0), 0u) << WideToUtf8(reason);
  EXPECT_TRUE(Has(reason, L"…")) << WideToUtf8(reason);
  EXPECT_TRUE(Has(reason, L"remote couldn't create file: Odd")) << WideToUtf8(reason);
  // Up to the cut length adb's words stay whole; one more and they are cut.
  const std::wstring atCut = L"adb: " + std::wstring(95, L'x');
  ASSERT_EQ(atCut.size(), 100u);
  EXPECT_EQ(FailureReason(atCut), L"adb 报告：" + atCut);
  const std::wstring beyond = FailureReason(atCut + L"y");
  EXPECT_TRUE(Has(beyond, L"…") && Has(beyond, L"xy") && !Has(beyond, atCut)) << WideToUtf8(beyond);
  // A long APK name is cut too; the reason stays whole.
  const std::wstring apkLine = ApkFailureLine(std::wstring(200, L'名') + L".apk", L"x");
  EXPECT_LT(apkLine.size(), 60 + FailureReason(L"x").size()) << WideToUtf8(apkLine);
  EXPECT_TRUE(Has(apkLine, L"名…名") && Has(apkLine, L"名.apk 未装上：" + FailureReason(L"x"))) << WideToUtf8(apkLine);
}

TEST(FailureReasons, TheBoxSaysFailedThenOneLinePerKind) {
  EXPECT_EQ(FailureBoxText({}), harness::kInstallFailed);
  const std::wstring box =
      FailureBoxText({ApkFailureLine(L"demo.apk", L"Failure [INSTALL_FAILED_OLDER_SDK]"),
                      ObbFailureLine(2, L"adb: device offline"), TreeFailureLine(1, L"Failure [x]")});
  EXPECT_EQ(box,
            harness::kInstallFailed + std::wstring(harness::kReasonsFollow) +
                L"安装包 demo.apk 未装上：设备的安卓版本太旧，不能运行这个游戏。请换用安卓版本更新的模拟器或手机。"
                L"（INSTALL_FAILED_OLDER_SDK）\r\n"
                L"2 个数据包文件未上传：设备在上传途中断开了。请重新连接设备，然后再试一次。（adb: device offline）\r\n"
                L"sdcard 文件夹中 1 个文件未上传：adb 报告：Failure [x]");
  const std::wstring many = FailureBoxText({L"1", L"2", L"3", L"4", L"5", L"6"});
  EXPECT_EQ(many, harness::kInstallFailed + std::wstring(harness::kReasonsFollow) + L"1\r\n2\r\n3\r\n4");
}

TEST(FailureReasons, ADeviceThatWaitsIsNamed) {
  EXPECT_EQ(WaitingDeviceHint({}), L"");
  EXPECT_EQ(WaitingDeviceHint({L"device", L"bootloader"}), L"");
  const std::wstring allow = WaitingDeviceHint({L"unauthorized"});
  EXPECT_TRUE(Has(allow, L"允许")) << WideToUtf8(allow);
  EXPECT_TRUE(Has(allow, L"确定")) << WideToUtf8(allow);
  const std::wstring offline = WaitingDeviceHint({L"offline"});
  EXPECT_TRUE(Has(offline, L"数据线") && Has(offline, L"模拟器")) << WideToUtf8(offline);
  const std::wstring connecting = WaitingDeviceHint({L"connecting"});
  EXPECT_TRUE(Has(connecting, L"正在连接") && Has(connecting, L"确定")) << WideToUtf8(connecting);
  // A phone showing its dialog is "authorizing" for a moment: the same "allow".
  EXPECT_EQ(WaitingDeviceHint({L"authorizing"}), allow);
  EXPECT_EQ(WaitingDeviceHint({L"offline", L"bootloader"}), offline);
  // Several kinds: each kind's hint once, on a line of its own.
  EXPECT_EQ(WaitingDeviceHint({L"connecting", L"offline", L"unauthorized", L"authorizing", L"offline"}),
            allow + L"\r\n" + offline + L"\r\n" + connecting);
  EXPECT_EQ(WithHint(harness::kConnectFirst, L""), harness::kConnectFirst);
  EXPECT_EQ(WithHint(harness::kConnectFirst, offline),
            harness::kConnectFirst + std::wstring(harness::kReasonsFollow) + offline);
}

TEST(FailureReasons, RoomOnTheDevice) {
  constexpr long long kMb = 1LL << 20, kGb = 1LL << 30;
  EXPECT_EQ(SizeText(0), L"0.0 MB");
  EXPECT_EQ(SizeText(1536 * 1024), L"1.5 MB");
  EXPECT_EQ(SizeText(1023 * kMb), L"1023.0 MB");
  EXPECT_EQ(SizeText(kGb), L"1.0 GB");
  EXPECT_EQ(SizeText(2 * kGb + kGb / 4), L"2.2 GB");
  // The need shown is what was compared: the bytes and their margin, rounded
  // up; the room rounded down. A need that does not fit never reads as less.
  EXPECT_EQ(StorageQuestion(2 * kGb, 300 * kMb), L"设备存储空间不足：需要 2.1 GB，剩余 300.0 MB。是否仍要继续？");
  EXPECT_EQ(StorageShortLine(9 * kGb + kGb / 2, 9 * kGb + kGb * 8 / 10),
            L"设备存储空间不足：需要 10.0 GB，剩余 9.7 GB。");
  EXPECT_EQ(StorageShortLine(1000 * kMb, 1049 * kMb), L"设备存储空间不足：需要 1.1 GB，剩余 1.0 GB。");
  EXPECT_EQ(StorageShortLine(100 * kMb, 0), L"设备存储空间不足：需要 105.0 MB，剩余 0.0 MB。");
  // The bytes to send and a margin of 5 % must fit; exactly that fits.
  EXPECT_FALSE(TooLittleRoom(100 * kMb, 106 * kMb));
  EXPECT_FALSE(TooLittleRoom(100 * kMb, 105 * kMb));
  EXPECT_TRUE(TooLittleRoom(100 * kMb, 105 * kMb - 1));
  EXPECT_TRUE(TooLittleRoom(100 * kMb, 104 * kMb));
  EXPECT_TRUE(TooLittleRoom(2 * kGb, 0));
  EXPECT_FALSE(TooLittleRoom(2 * kGb, -1));
  EXPECT_FALSE(TooLittleRoom(0, 0));
}

// The APK goes to /data and the data to /sdcard; on one filesystem both
// must fit together, however the two figures of it differ.
TEST(FailureReasons, RoomOfOneFilesystemOrTwo) {
  constexpr long long kMb = 1LL << 20, kGb = 1LL << 30;
  const long long apk = 3 * kGb / 2, data = 3 * kGb;
  const struct {
    long long apk, data, sdcardFree, dataFree;
    bool one;
    bool isShort;
    long long need, free;
  } cases[] = {
      {apk, data, 4 * kGb, 4 * kGb, true, true, apk + data, 4 * kGb},
      {apk, data, 4 * kGb, 4 * kGb - 4096, true, true, apk + data, 4 * kGb - 4096},
      {apk, data, 4 * kGb, 4 * kGb, false, false, 0, -1},  // two filesystems: each fits its own
      {apk, data, 4 * kGb, kGb, false, true, apk, kGb},
      {apk, data, 2 * kGb, 4 * kGb, false, true, data, 2 * kGb},
      {apk, data, -1, -1, true, false, 0, -1},
      {apk, data, -1, 2 * kGb, true, true, apk + data, 2 * kGb},
      {0, 100 * kMb, 105 * kMb, -1, true, false, 0, -1},  // fits exactly with its margin
      {60 * kMb, 40 * kMb, 105 * kMb, 105 * kMb, true, false, 0, -1},
      {60 * kMb, 40 * kMb, 105 * kMb - 1, 105 * kMb, true, true, 100 * kMb, 105 * kMb - 1},
  };
  for (const auto& c : cases) {
    const RoomShortage got = FindRoomShortage(c.apk, c.data, c.sdcardFree, c.dataFree, c.one);
    EXPECT_EQ(got.shortOfRoom, c.isShort) << c.sdcardFree << " " << c.dataFree << " " << c.one;
    if (!c.isShort) continue;
    EXPECT_EQ(got.needBytes, c.need) << c.sdcardFree << " " << c.dataFree;
    EXPECT_EQ(got.freeBytes, c.free) << c.sdcardFree << " " << c.dataFree;
  }
}

}  // namespace
