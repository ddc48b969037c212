// The code page of the package description's names, chosen by the file the
// APK name must name, on PCs of every system code page. The names decode
// through the real tables (glibc's natively, the system's on Windows).
#include "app/PackageCodePage.h"

#include <gtest/gtest.h>

#include <set>

#include "support/qvString.h"
#include "tests/support/CodePageText.h"

namespace {

using codepages::Decode;
using codepages::Encode;

constexpr SystemCodePages kEnglish{1252, 437};
constexpr SystemCodePages kTraditional{950, 950};
constexpr SystemCodePages kJapanese{932, 932};
constexpr SystemCodePages kUtf8{65001, 65001};
constexpr SystemCodePages kSimplified{936, 936};

const std::wstring kApk = L"测试游戏.apk";
const std::wstring kGame = L"测试游戏";

struct Case {
  const char* what;
  SystemCodePages system;
  std::string apkBytes;
  std::string gameBytes;
  std::set<std::wstring> files;  // the package folder's files
  unsigned chosen;
};

unsigned Choose(const Case& c, std::vector<unsigned>& asked) {
  return ChooseNameCodePage(
      c.apkBytes, c.gameBytes, c.system,
      [&asked](unsigned codePage, const std::string& bytes) {
        asked.push_back(codePage);
        return Decode(codePage, bytes);
      },
      [&c](const std::wstring& apkName) { return c.files.count(apkName) > 0; });
}

TEST(PackageCodePage, TheApkFileDecidesThenTheDisplayName) {
  const std::string gbkApk = Encode(936, kApk), gbkGame = Encode(936, kGame);
  const std::string utf8Apk = WideToUtf8(kApk), utf8Game = WideToUtf8(kGame);
  const std::wstring cafe = L"Caf\u00e9";
  const std::string latinApk = Encode(1252, cafe + L".apk"), latinGame = Encode(1252, cafe);
  const std::string big5Apk = Encode(950, L"測試遊戲.apk"), big5Game = Encode(950, L"測試遊戲");
  ASSERT_EQ(gbkApk, "\xB2\xE2\xCA\xD4\xD3\xCE\xCF\xB7.apk");
  ASSERT_FALSE(big5Apk.empty());
  const Case cases[] = {
      {"GBK names, the APK there, on English Windows", kEnglish, gbkApk, gbkGame, {kApk}, 936},
      {"... on Traditional Chinese Windows", kTraditional, gbkApk, gbkGame, {kApk}, 936},
      {"... on Japanese Windows", kJapanese, gbkApk, gbkGame, {kApk}, 936},
      {"... on UTF-8 Windows", kUtf8, gbkApk, gbkGame, {kApk}, 936},
      {"... on Simplified Chinese Windows", kSimplified, gbkApk, gbkGame, {kApk}, 936},
      {"GBK names, no APK, English: the display name is GBK", kEnglish, gbkApk, gbkGame, {}, 936},
      {"... Japanese", kJapanese, gbkApk, gbkGame, {}, 936},
      {"... UTF-8", kUtf8, gbkApk, gbkGame, {}, 936},
      {"an APK unpacked under its OEM reading", kEnglish, gbkApk, gbkGame, {Decode(437, gbkApk)}, 437},
      {"an ASCII APK name is no evidence", kEnglish, "demo.apk", gbkGame, {L"demo.apk"}, 936},
      {"ASCII names keep the system's", kEnglish, "demo.apk", "Demo", {L"demo.apk"}, 1252},
      {"empty names keep the system's", kTraditional, "", "", {}, 950},
      {"an empty APK name, a GBK display name", kJapanese, "", gbkGame, {}, 936},
      {"UTF-8 names made elsewhere, on Simplified Chinese", kSimplified, utf8Apk, utf8Game, {kApk}, 65001},
      {"... without their APK: as ever", kSimplified, utf8Apk, utf8Game, {}, 936},
      {"UTF-8 names on English Windows", kEnglish, utf8Apk, utf8Game, {kApk}, 65001},
      {"UTF-8 names on UTF-8 Windows", kUtf8, utf8Apk, utf8Game, {kApk}, 65001},
      {"Latin-1 names made on English Windows", kEnglish, latinApk, latinGame, {cafe + L".apk"}, 1252},
      {"... without their APK (not GBK)", kEnglish, latinApk, latinGame, {}, 1252},
      {"Big5 names made on Traditional Chinese Windows", kTraditional, big5Apk, big5Game, {L"測試遊戲.apk"}, 950},
      {"invalid GBK without an APK", kEnglish, "\xFF\xFE.apk", "\xB2\xE2\xCA", {}, 1252},
  };
  for (const Case& c : cases) {
    std::vector<unsigned> asked;
    EXPECT_EQ(Choose(c, asked), c.chosen) << c.what;
  }
}

TEST(PackageCodePage, TriesEachCodePageOnceInItsOrder) {
  const std::string gbkApk = Encode(936, kApk);
  const std::string utf8Apk = WideToUtf8(kApk);
  const struct {
    SystemCodePages system;
    std::string apkBytes;
    std::vector<unsigned> asked;
  } cases[] = {
      {kEnglish, gbkApk, {1252, 936, 437}},  // not UTF-8: never read as such
      {kEnglish, utf8Apk, {1252, 936, 65001, 437}},
      {kSimplified, gbkApk, {936}},
      {kUtf8, utf8Apk, {65001, 936}},
      {kEnglish, "demo.apk", {}},
  };
  for (const auto& c : cases) {
    std::vector<unsigned> asked;
    Choose(Case{"", c.system, c.apkBytes, "", {}, 0}, asked);
    EXPECT_EQ(asked, c.asked) << c.system.ansi << " " << c.apkBytes;
  }
}

}  // namespace
