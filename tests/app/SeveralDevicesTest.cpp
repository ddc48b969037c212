// One install on several devices: the job label's line (the device furthest
// behind, and how many are done) and the one box for a mix of results.
#include "app/SeveralDevices.h"

#include <gtest/gtest.h>

#include "support/qvString.h"
#include "tests/harness/Texts.h"

namespace {

const std::wstring kUpload3 = std::wstring(harness::kStatus) + harness::UploadingStatus(3, 10);
const std::wstring kUpload7 = std::wstring(harness::kStatus) + harness::UploadingStatus(7, 10);
const std::wstring kApk = L"状态:正在安装apk,请耐心等待...";

TEST(CombinedStatus, ShowsTheDeviceFurthestBehindAndHowManyAreDone) {
  const struct {
    const char* what;
    std::vector<DeviceJobText> jobs;
    std::wstring expected;
  } cases[] = {
      {"nothing shown yet", {{L"", 0, false}, {L"", 0, false}}, L""},
      {"all at the start", {{kApk, 1, false}, {kApk, 1, false}}, kApk + L"[0/2 台]"},
      {"the one with fewer texts, wherever it stands in the list",
       {{kUpload7, 20, false}, {kUpload3, 16, false}, {kUpload7, 20, false}},
       kUpload3 + L"[0/3 台]"},
      {"of two as far behind, the first",
       {{kUpload7, 20, false}, {kUpload3, 16, false}, {kApk, 16, false}},
       kUpload3 + L"[0/3 台]"},
      {"an ended device counts as done and is not the one behind",
       {{L"状态:安装失败", 3, true}, {kUpload7, 20, false}, {kUpload3, 16, false}},
       kUpload3 + L"[1/3 台]"},
      {"a device still waiting for its turn is not looked at",
       {{kUpload7, 20, false}, {L"", 0, false}, {L"状态:安装成功", 30, true}},
       kUpload7 + L"[1/3 台]"},
      {"every device done: nothing left to show", {{L"状态:安装成功", 30, true}, {L"状态:安装成功", 30, true}}, L""},
  };
  for (const auto& c : cases) EXPECT_EQ(CombinedStatus(c.jobs), c.expected) << c.what;
}

TEST(SeveralDevicesBoxText, SaysSuccessOnlyWhenEveryDeviceSucceeded) {
  const std::wstring storage = L"设备存储空间不足：需要 2.0 GB，剩余 1.0 GB。";
  const std::wstring refused = L"1 个数据包文件未上传：设备不允许把文件放进这个文件夹。（Permission denied）";
  const struct {
    const char* what;
    std::vector<DeviceOutcome> outcomes;
    std::wstring expected;
  } cases[] = {
      {"all succeeded", {{L"emulator-5554", {}}, {L"emulator-5556", {}}}, harness::kInstallSucceeded},
      {"one failed of three: its first reason, the others counted",
       {{L"emulator-5554", {}}, {L"emulator-5556", {refused, storage}}, {L"emulator-5558", {}}},
       L"安装失败。\r\n\r\nemulator-5556：" + refused + L"\r\n其余 2 台已安装成功。"},
      {"two failed, in device order",
       {{L"127.0.0.1:5555", {storage}}, {L"emulator-5554", {}}, {L"emulator-5556", {refused}}},
       L"安装失败。\r\n\r\n127.0.0.1:5555：" + storage + L"\r\nemulator-5556：" + refused +
           L"\r\n其余 1 台已安装成功。"},
      {"all failed: no line for the others",
       {{L"emulator-5554", {refused}}, {L"emulator-5556", {UnfinishedJobLine()}}},
       L"安装失败。\r\n\r\nemulator-5554：" + refused + L"\r\nemulator-5556：" + UnfinishedJobLine()},
  };
  for (const auto& c : cases) {
    const std::wstring text = SeveralDevicesBoxText(c.outcomes);
    EXPECT_EQ(text, c.expected) << c.what << "\n" << WideToUtf8(text);
    EXPECT_EQ(AllSucceeded(c.outcomes), text == harness::kInstallSucceeded) << c.what;
    // A failure box reads like one device's: its first line, then an empty line before the reasons.
    if (text != harness::kInstallSucceeded) {
      EXPECT_EQ(text.rfind(std::wstring(harness::kInstallFailed) + harness::kReasonsFollow, 0), 0u) << c.what;
    }
  }
}

}  // namespace
