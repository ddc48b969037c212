// The bytes of the instruction text on PCs of every system code page: as
// ever where the code page holds the whole text, else UTF-8 that Notepad
// knows by its byte-order mark. The real tables (glibc's natively, the
// system's on Windows) say what a code page holds.
#include "support/qvTextFile.h"

#include <gtest/gtest.h>

#include "support/qvString.h"
#include "tests/support/CodePageText.h"

namespace {

const std::string kBom = "\xEF\xBB\xBF";

std::string BytesOn(unsigned codePage, const std::wstring& text) {
  return TextFileBytes(text, codePage,
                       [codePage](const std::wstring& t) { return codepages::EncodeExact(codePage, t); });
}

TEST(TextFileBytes, TheCodePageWhenItHoldsEveryCharacterElseUtf8WithAMark) {
  // The extraction's text for a package made on Simplified Chinese Windows.
  const std::wstring instructions =
      L"1、先安装目录下的测试游戏.apk文件到手机.\r\n2、把obb目录下的文件复制到手机“/sdcard/Android/obb/com.demo/"
      L"”目录下."
      L"\r\n3、开始玩游戏吧";
  const std::wstring lines = instructions + L"\r\n";
  const std::string utf8 = kBom + WideToUtf8(lines);
  const std::wstring kana = L"ゲーム";  // Japanese only
  const struct {
    unsigned codePage;
    std::wstring text;
    std::string bytes;
  } cases[] = {
      {936, instructions, codepages::Encode(936, lines)},  // no mark, as ever
      {1252, instructions, utf8},                          // no Chinese at all
      {950, instructions, utf8},                           // no 装, 录, 开, 戏
      {932, instructions, utf8},
      {65001, instructions, utf8},
      {1252, L"a\nb", "a\r\nb\r\n"},  // what the code page holds stays in it
      {1252, L"Caf\u00e9", "Caf\xE9\r\n"},
      {932, kana, codepages::Encode(932, kana + L"\r\n")},
      {936, kana.substr(0, 1) + L"\u0E01", kBom + WideToUtf8(kana.substr(0, 1) + L"\u0E01\r\n")},
      {1252, L"\u0100", kBom + "\xC4\x80\r\n"},  // a best-fit look-alike ("A") is a loss too
      {65001, L"a", kBom + "a\r\n"},
      {1252, L"", ""},
      {65001, L"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BytesOn(c.codePage, c.text), c.bytes) << c.codePage << " " << WideToUtf8(c.text);
  }
}

TEST(TextFileBytes, LinesEndWithCrLfUpToTheFirstNul) {
  const struct {
    std::wstring text;
    std::string bytes;
  } cases[] = {
      {L"a\r\nb", "a\r\nb\r\n"},
      {L"a\nb\n", "a\r\nb\r\n"},
      {L"a\rb", "a\r\nb\r\n"},
      {L"a\n\nb", "a\r\n\r\nb\r\n"},
      {std::wstring(L"a\nb\0c\nd", 7), "a\r\nb\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(BytesOn(1252, c.text), c.bytes) << WideToUtf8(c.text);
}

}  // namespace
