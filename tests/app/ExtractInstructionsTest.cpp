// The instruction text beside the extracted files: numbering without gaps,
// the sdcard line before the OBB line, the id written as it is.
#include "app/ExtractInstructions.h"

#include <gtest/gtest.h>

namespace {

const wchar_t kApk[] = L"1、先安装目录下的demo.apk文件到手机.";
const wchar_t kSdcard[] = L"、把目录下的sdcard目录下的内容复制到手机sdcard目录下.";
const wchar_t kObb[] = L"、把obb目录下的文件复制到手机“/sdcard/Android/obb/com.demo.puzzle/”目录下.";
const wchar_t kStart[] = L"、开始玩游戏吧";

struct Layout {
  bool sdcard;
  bool obb;
  std::wstring expected;
};

TEST(ExtractInstructions, NumbersTheLinesOfEachLayout) {
  const Layout layouts[] = {
      {false, false, std::wstring(kApk) + L"\r\n2" + kStart},
      {true, false, std::wstring(kApk) + L"\r\n2" + kSdcard + L"\r\n3" + kStart},
      {false, true, std::wstring(kApk) + L"\r\n2" + kObb + L"\r\n3" + kStart},
      {true, true, std::wstring(kApk) + L"\r\n2" + kSdcard + L"\r\n3" + kObb + L"\r\n4" + kStart},
  };
  for (const Layout& layout : layouts) {
    EXPECT_EQ(ExtractInstructions(L"demo.apk", layout.sdcard, layout.obb, L"com.demo.puzzle"), layout.expected)
        << "sdcard " << layout.sdcard << ", obb " << layout.obb;
  }
}

TEST(ExtractInstructions, WritesTheIdAndTheApkNameAsTheyAre) {
  const struct {
    std::wstring apk, obbId, expected;
  } cases[] = {
      {L"demo.apk", L"-1",
       L"1、先安装目录下的demo.apk文件到手机.\r\n2、把obb目录下的文件复制到手机“/sdcard/Android/obb/-1/"
       L"”目录下.\r\n3、开始玩游戏吧"},
      {L"demo.apk", L"",
       L"1、先安装目录下的demo.apk文件到手机.\r\n2、把obb目录下的文件复制到手机“/sdcard/Android/obb//"
       L"”目录下.\r\n3、开始玩游戏吧"},
      {L"", L"com.x",
       L"1、先安装目录下的文件到手机.\r\n2、把obb目录下的文件复制到手机“/sdcard/Android/obb/com.x/"
       L"”目录下.\r\n3、开始玩游戏吧"},
      {L"游戏 v1.apk", L"中文 id",
       L"1、先安装目录下的游戏 v1.apk文件到手机.\r\n2、把obb目录下的文件复制到手机“/sdcard/Android/obb/中文 "
       L"id/”目录下.\r\n3、开始玩游戏吧"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractInstructions(c.apk, false, true, c.obbId), c.expected);
  }
}

TEST(ExtractInstructions, UsesTheTypographicMarks) {
  const std::wstring text = ExtractInstructions(L"a.apk", true, true, L"x");
  EXPECT_NE(text.find(L'\x201C'), std::wstring::npos);
  EXPECT_NE(text.find(L'\x201D'), std::wstring::npos);
  EXPECT_EQ(text.find(L'"'), std::wstring::npos);
  size_t commas = 0;
  for (wchar_t c : text) commas += c == L'\x3001';
  EXPECT_EQ(commas, 4u);
  EXPECT_NE(text.back(), L'\n');  // the file writer ends every line itself
}

}  // namespace
