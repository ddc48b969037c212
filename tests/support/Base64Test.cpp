#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/qvBase64.h"

namespace {

// Decodes through Base64DecodeBlock into a buffer of exactly L bytes with a
// guard on both sides, and checks that no guard byte changed.
std::string DecodeBytes(const std::string& input) {
  const int n = static_cast<int>(input.size());
  int raw = -1;
  const int length = Base64DecodedLength(input.data(), n, &raw);
  EXPECT_EQ(raw, n / 2 + n / 4);
  const size_t kept = length > 0 ? static_cast<size_t>(length) : 0;
  const size_t guard = 8;
  std::vector<char> buffer(kept + 2 * guard, '\x5A');
  EXPECT_EQ(Base64DecodeBlock(input.data(), n, buffer.data() + guard), length);
  for (size_t i = 0; i < guard; ++i) {
    EXPECT_EQ(buffer[i], '\x5A') << "written before the output: " << input;
    EXPECT_EQ(buffer[guard + kept + i], '\x5A') << "written past L bytes: " << input;
  }
  return std::string(buffer.begin() + guard, buffer.begin() + guard + kept);
}

TEST(Base64Decode, Table) {
  struct Case {
    std::string input;
    std::string bytes;
  };
  const Case cases[] = {
      {"", ""},
      {"QUJD", "ABC"},
      {"QUI=", "AB"},
      {"QQ==", "A"},
      {"1tDOxA==", "\xD6\xD0\xCE\xC4"},
      {"QQ==QUJD", std::string("A\0\0ABC", 6)},
      {"QUJD=", "AB"},
      {"-_-_", std::string(3, '\0')},
      {"Q=", ""},
      {"==", ""},
      {"====", ""},
      {"AAAA====", std::string(2, '\0')},
      {"+/+/", "\xFB\xFF\xBF"},
      {"5Lit5paH", "\xE4\xB8\xAD\xE6\x96\x87"},
      // The whole alphabet in order, so every character's value counts once.
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/",
       std::string("\x00\x10\x83\x10\x51\x87\x20\x92\x8B\x30\xD3\x8F\x41\x14\x93\x51\x55\x97"
                   "\x61\x96\x9B\x71\xD7\x9F\x82\x18\xA3\x92\x59\xA7\xA2\x9A\xAB\xB2\xDB\xAF"
                   "\xC3\x1C\xB3\xD3\x5D\xB7\xE3\x9E\xBB\xF3\xDF\xBF",
                   48)},
      {"ZzZz", "g6s"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeBytes(c.input), c.bytes) << c.input;
  }
}

TEST(Base64DecodedLength, FollowsItsOwnFormula) {
  struct Case {
    const char* input;
    int length;
  };
  const Case cases[] = {
      {"", 0},      {"Q", 0},     {"=", 0},      {"QQ", 1},      {"Q=", 0},       {"==", -1},
      {"====", -1}, {"QUJDR", 3}, {"QUJDRA", 4}, {"QUJDRA=", 3}, {"AAAA====", 2}, {"QUJD", 3},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(std::char_traits<char>::length(c.input));
    EXPECT_EQ(Base64DecodedLength(c.input, n, nullptr), c.length) << c.input;
  }
}

TEST(Base64Decode, ShortFormsKeepTheirLengthWithFirstBytesDecoded) {
  // QUJDRA: L = 4 but the one group yields three bytes; QQ: no group at all.
  EXPECT_EQ(DecodeBytes("QUJDRA").substr(0, 3), "ABC");
  EXPECT_EQ(DecodeBytes("QUJDRA").size(), 4u);
  EXPECT_EQ(DecodeBytes("QQ").size(), 1u);
}

TEST(Base64Decode, NeverFailsOnAnyShortInput) {
  // Every string of up to five bytes over a mix of alphabet, padding,
  // URL-safe, control and high bytes.
  const std::string symbols = std::string("A/=-\r\x80\xFF", 7) + std::string(1, '\0');
  std::vector<std::string> inputs{""};
  for (int length = 1; length <= 5; ++length) {
    std::vector<std::string> longer;
    for (const std::string& prefix : inputs) {
      if (prefix.size() + 1 != static_cast<size_t>(length)) continue;
      for (const char s : symbols) longer.push_back(prefix + s);
    }
    inputs.insert(inputs.end(), longer.begin(), longer.end());
  }
  for (const std::string& input : inputs) {
    const int length = Base64DecodedLength(input.data(), static_cast<int>(input.size()), nullptr);
    EXPECT_EQ(DecodeBytes(input).size(), static_cast<size_t>(length > 0 ? length : 0));
  }
  EXPECT_EQ(Base64DecodeBlock(nullptr, 0, nullptr), 0);
}

}  // namespace
