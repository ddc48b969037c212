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
      {L"adb: failed to stat g.apk: No such file or directory", L"adb 报告：",
       L"adb: failed to stat g.apk: No such file or directory"},
      {L"", L"没有得到 adb 的回答", L""},
  };
  for (const auto& c : cases) {
    const std::wstring reason = FailureReason(c.adbSays);
    EXPECT_TRUE(Has(reason, c.names)) << WideToUtf8(reason);
    EXPECT_TRUE(Has(reason, c.shown)) << WideToUtf8(reason);
  }
}

TEST(FailureReasons, LongWordsKeepTheirStartAndCause) {
  const std::wstring path = L"C:\\Users\\玩家\\Downloads\\" + std::wstring(300, L'x') + L"\\main.obb";
  const std::wstring reason =
      FailureReason(L"adb: error: failed to copy '" + path + L"' to '/sdcard/x': remote couldn't create file: Odd");
  EXPECT_LT(reason.size(), 120u);
  EXPECT_EQ(reason.rfind(L"adb 报告：adb: error: failed to copy", 0), 0u) << WideToUtf8(reason);
  EXPECT_TRUE(Has(reason, L"…")) << WideToUtf8(reason);
  EXPECT_TRUE(Has(reason, L"remote couldn't create file: Odd")) << WideToUtf8(reason);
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
  const std::wstring allow = WaitingDeviceHint({L"offline", L"unauthorized"});
  EXPECT_TRUE(Has(allow, L"允许")) << WideToUtf8(allow);
  EXPECT_TRUE(Has(allow, L"确定")) << WideToUtf8(allow);
  const std::wstring offline = WaitingDeviceHint({L"offline"});
  EXPECT_TRUE(Has(offline, L"数据线") && Has(offline, L"模拟器")) << WideToUtf8(offline);
  EXPECT_EQ(WithHint(harness::kConnectFirst, L""), harness::kConnectFirst);
  EXPECT_EQ(WithHint(harness::kConnectFirst, offline),
            harness::kConnectFirst + std::wstring(harness::kReasonsFollow) + offline);
}

TEST(FailureReasons, RoomOnTheDevice) {
  constexpr long long kMb = 1LL << 20, kGb = 1LL << 30;
  EXPECT_EQ(SizeText(0), L"0.0 MB");
  EXPECT_EQ(SizeText(1536 * 1024), L"1.5 MB");
  EXPECT_EQ(SizeText(1023 * kMb), L"1023.0 MB");
  EXPECT_EQ(SizeText(2 * kGb + kGb / 4), L"2.2 GB");
  EXPECT_EQ(StorageQuestion(2 * kGb, 300 * kMb), L"设备存储空间不足：需要 2.0 GB，剩余 300.0 MB。是否仍要继续？");
  // The bytes to send and a margin of 5 % must fit; unknown never stops anything.
  EXPECT_FALSE(TooLittleRoom(100 * kMb, 106 * kMb));
  EXPECT_TRUE(TooLittleRoom(100 * kMb, 104 * kMb));
  EXPECT_TRUE(TooLittleRoom(2 * kGb, 0));
  EXPECT_FALSE(TooLittleRoom(2 * kGb, -1));
  EXPECT_FALSE(TooLittleRoom(0, 0));
}

}  // namespace
