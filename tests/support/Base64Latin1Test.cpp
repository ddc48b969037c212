// The whole text decoder of the native build, whose code page is Latin-1:
// each decoded byte becomes the character of the same value.
#include <gtest/gtest.h>

#include "support/qvBase64.h"

namespace {

TEST(Base64DecodeText, OneCharacterPerByte) {
  struct Case {
    const wchar_t* input;
    std::wstring text;
  };
  const Case cases[] = {
      {L"", L""},
      {L"QUJD", L"ABC"},
      {L"1tDOxA==", L"\xD6\xD0\xCE\xC4"},
      {L"QQ==QUJD", std::wstring(L"A\0\0ABC", 6)},
      {L"==", L""},
      {L"AAAA====", std::wstring(2, L'\0')},
      {L"QUJD中", L"ABC"},  // an unmappable character counts as 0 like any other
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Base64DecodeText(c.input), c.text);
  }
}

TEST(Base64DecodeAnsi, ResultLengthIsLOrZero) {
  const std::string inputs[] = {
      "", "Q", "QQ", "==", "QUJDRA", "QUJD=", std::string("\0\0\0\0", 4), "\xFF\xFF\xFF\xFF\xFF\xFF"};
  for (const std::string& input : inputs) {
    const int n = static_cast<int>(input.size());
    const int length = Base64DecodedLength(input.data(), n, nullptr);
    EXPECT_EQ(Base64DecodeAnsi(input.data(), n).size(), static_cast<size_t>(length > 0 ? length : 0));
  }
  EXPECT_EQ(Base64DecodeAnsi(nullptr, 0), L"");
}

}  // namespace
