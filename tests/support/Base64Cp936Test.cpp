// The text decoder through the system code page; run with code page 936.
#include <gtest/gtest.h>

#include <windows.h>

#include "support/qvBase64.h"
#include "support/qvCodePage.h"

namespace {

TEST(CodePage, IsSimplifiedChinese) {
  // Every text expectation below holds for code page 936 only.
  ASSERT_EQ(GetACP(), 936u);
  EXPECT_EQ(WideToAnsi(L"中文"), "\xD6\xD0\xCE\xC4");
  EXPECT_EQ(AnsiToWide("\xD6\xD0\xCE\xC4", 4), L"中文");
  EXPECT_EQ(AnsiToWide("a\0b", 3), std::wstring(L"a\0b", 3));
}

TEST(Base64DecodeText, TableUnderCodePage936) {
  ASSERT_EQ(GetACP(), 936u);
  struct Case {
    const wchar_t* input;
    std::wstring text;
  };
  const Case cases[] = {
      {L"", L""},
      {L"QUJD", L"ABC"},
      {L"QUI=", L"AB"},
      {L"QQ==", L"A"},
      {L"1tDOxA==", L"中文"},
      {L"QQ==QUJD", std::wstring(L"A\0\0ABC", 6)},
      {L"QUJD=", L"AB"},
      {L"-_-_", std::wstring(3, L'\0')},
      {L"Q=", L""},
      {L"==", L""},
      {L"====", L""},
      {L"AAAA====", std::wstring(2, L'\0')},
      {L"yta7+s7EvP4=", L"手机文件"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Base64DecodeText(c.input), c.text) << "input of length " << wcslen(c.input);
  }
}

TEST(Base64DecodeAnsi, NeverFailsOnBrokenCodePageBytes) {
  // "1tDO1g==" ends in a lead byte without its trail byte.
  const std::string inputs[] = {"1tDO1g==", "////", "gICA", "QQ", "=", std::string("\0\0\0\0", 4)};
  for (const std::string& input : inputs) {
    const int n = static_cast<int>(input.size());
    const int length = Base64DecodedLength(input.data(), n, nullptr);
    const std::wstring text = Base64DecodeAnsi(input.data(), n);
    // Two bytes may make one character, never the other way round.
    EXPECT_LE(text.size(), static_cast<size_t>(std::max(0, length)));
    EXPECT_EQ(text.empty(), length <= 0);
  }
  EXPECT_EQ(Base64DecodeText(L"1tDOxA==").size(), 2u);
}

TEST(Base64DecodeBytes, TheBytesBeforeAnyCodePage) {
  EXPECT_EQ(Base64DecodeBytes(L"1tDOxA=="), "\xD6\xD0\xCE\xC4");
  EXPECT_EQ(Base64DecodeBytes(L"QQ==QUJD"), std::string("A\0\0ABC", 6));
  EXPECT_EQ(Base64DecodeBytes(L""), "");
  EXPECT_EQ(Base64DecodeBytes(L"=="), "");
}

}  // namespace
