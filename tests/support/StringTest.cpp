#include <gtest/gtest.h>

#include "support/qvString.h"

namespace {

TEST(CopyChecked, TakesTheRangeOrNothing) {
  EXPECT_EQ(CopyChecked(L"<26>", 2, 2), L"26");
  EXPECT_EQ(CopyChecked(L"abc", 3, 2), L"");
  EXPECT_EQ(CopyChecked(L"abc", 3, 1), L"c");
  EXPECT_EQ(CopyChecked(L"abc", 1, 3), L"abc");
  EXPECT_EQ(CopyChecked(L"abc", 4, 0), L"");
  EXPECT_EQ(CopyChecked(L"", 1, 0), L"");
  EXPECT_EQ(CopyChecked(L"abc", 65535, 65535), L"");  // no wrap-around
}

TEST(IsInteger, AcceptsWhatTheIntegerConversionReads) {
  struct Case {
    const wchar_t* text;
    bool integer;
    int32_t value;
  };
  const Case cases[] = {
      {L"26", true, 26},
      {L" 26", true, 26},
      {L"   -5", true, -5},
      {L"+7", true, 7},
      {L"$1A", true, 26},
      {L"0x1A", true, 26},
      {L"0X1a", true, 26},
      {L"x1A", true, 26},
      {L"-$10", true, -16},
      {L"$FFFFFFFF", true, -1},
      {L"2147483647", true, 2147483647},
      {L"-2147483648", true, INT32_MIN},
      {L"0", true, 0},
      {L"", false, 0},
      {L"26 ", false, 0},
      {L"2.5", false, 0},
      {L"desktop", false, 0},
      {L"2147483648", false, 0},
      {L"-2147483649", false, 0},
      {L"$100000000", false, 0},
      {L"99999999999999999999999", false, 0},
      {L"$", false, 0},
      {L"0x", false, 0},
      {L"-", false, 0},
      {L"\t5", false, 0},
      {L"1A", false, 0},
      {L"--5", false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsInteger(c.text), c.integer) << "\"" << WideToUtf8(c.text) << "\"";
    EXPECT_EQ(ToInteger(c.text), c.value) << "\"" << WideToUtf8(c.text) << "\"";
  }
}

TEST(SplitLines, EndsLinesAtEveryKindOfBreak) {
  using Lines = std::vector<std::wstring>;
  struct Case {
    std::wstring text;
    Lines lines;
  };
  const Case cases[] = {
      {L"", {}},
      {L"a", {L"a"}},
      {L"a\r\nb", {L"a", L"b"}},
      {L"a\nb\n", {L"a", L"b"}},
      {L"a\rb\r", {L"a", L"b"}},
      {L"a\r\n", {L"a"}},
      {L"\r\n", {L""}},
      {L"\n\n", {L"", L""}},
      {L"a\n\rb", {L"a", L"", L"b"}},  // LF then CR is two breaks
      {L"a\r\r\nb", {L"a", L"", L"b"}},
      {L"List of devices attached\r\nemulator-5554\tdevice\r\n\r\n",
       {L"List of devices attached", L"emulator-5554\tdevice", L""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitLines(c.text), c.lines) << WideToUtf8(c.text);
  }
}

TEST(Utf8ToWide, ReplacesEachInvalidSequenceAndKeepsTheRest) {
  struct Case {
    std::string bytes;
    std::wstring text;
  };
  const std::wstring fffd(1, wchar_t(0xFFFD));
  const Case cases[] = {
      {"", L""},
      {"adb", L"adb"},
      {"\xE4\xB8\xAD\xE6\x96\x87", L"中文"},
      {"a\xFF"
       "b",
       L"a" + fffd + L"b"},
      {"a\x80\x80"
       "b",
       L"a" + fffd + fffd + L"b"},
      {"\xC0\xAF", fffd + fffd},                            // overlong '/'
      {"\xE0\x80\xAF", fffd + fffd + fffd},                 // overlong, three bytes
      {"\xED\xA0\x80", fffd + fffd + fffd},                 // surrogate D800
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},      // above U+10FFFF
      {"\xF0\x80\x80\xAF", fffd + fffd + fffd + fffd},      // overlong, four bytes
      {"\xC2\x80\xC3\xA9\xDF\xBF", L"\u0080\u00E9\u07FF"},  // two bytes, lowest to highest
      {"\xE4\xB8"
       "a",
       fffd + L"a"},       // cut short: one U+FFFD
      {"\xE4\xB8", fffd},  // cut short at the end
      {"\xF0\x9F\x98\x80", std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}},
      {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToWide(c.bytes), c.text) << "bytes of length " << c.bytes.size();
  }
}

// Bytes that arrive in pieces: every cut of inputs that hold each kind of
// sequence, valid, broken and cut short, gives the text of the whole.
TEST(Utf8Decoder, GivesTheWholeTextForEveryCut) {
  struct Input {
    std::string bytes;
    std::wstring text;
  };
  const std::wstring fffd(1, wchar_t(0xFFFD));
  const Input inputs[] = {
      {"a\xE4\xB8\xAD\xF0\x9F\x98\x80"
       "b",
       L"a中" + std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)} + L"b"},
      {"\xE4\xB8"
       "a\xE0\x80\xAF\xED\xA0\x80\xF4\x90\x80\x80\xC0\xAF\xFF",
       fffd + L"a" + std::wstring(13, wchar_t(0xFFFD))},
      {"\xF0\x9F\x98", fffd},
      {"\xC2\x80\xC3\xA9\xDF\xBF", L"\u0080\u00E9\u07FF"},
      {"\xF0\x80\x80\xAF", std::wstring(4, wchar_t(0xFFFD))},
  };
  for (const Input& input : inputs) {
    const std::string& bytes = input.bytes;
    EXPECT_EQ(Utf8ToWide(bytes), input.text) << "bytes of length " << bytes.size();
    for (size_t first = 0; first <= bytes.size(); ++first) {
      for (size_t second = first; second <= bytes.size(); ++second) {
        std::wstring text;
        Utf8Decoder decoder;
        decoder.Append(bytes.data(), first, text);
        decoder.Append(bytes.data() + first, second - first, text);
        decoder.Append(bytes.data() + second, bytes.size() - second, text);
        decoder.Finish(text);
        EXPECT_EQ(text, input.text) << "cuts at " << first << " and " << second;
      }
    }
  }
}

TEST(WideToUtf8, RoundTripsAndReplacesLoneSurrogates) {
  const std::wstring text = std::wstring(L"中文 a\0", 5) + wchar_t(0xD83D) + wchar_t(0xDE00) + wchar_t(0xFFFD);
  EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
  EXPECT_EQ(WideToUtf8(std::wstring(1, wchar_t(0xD800)) + L"x"), "\xEF\xBF\xBDx");
  EXPECT_EQ(WideToUtf8(std::wstring(1, wchar_t(0xDC00))), "\xEF\xBF\xBD");
}

}  // namespace
