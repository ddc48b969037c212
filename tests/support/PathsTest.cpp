#include <gtest/gtest.h>

#include "support/qvPaths.h"
#include "support/qvString.h"

namespace {

TEST(PathParts, SplitAtTheLastBackslashOrColon) {
  struct Case {
    const wchar_t* path;
    const wchar_t* folder;
    const wchar_t* name;
    const wchar_t* ext;
  };
  const Case cases[] = {
      {L"C:\\pkg\\game.apk", L"C:\\pkg\\", L"game.apk", L".apk"},
      {L"C:\\pkg\\", L"C:\\pkg\\", L"", L""},
      {L"C:game", L"C:", L"game", L""},
      {L"game.tar.gz", L"", L"game.tar.gz", L".gz"},
      {L"C:\\a.b\\c", L"C:\\a.b\\", L"c", L""},
      {L"a/b.c", L"", L"a/b.c", L".c"},  // '/' is no separator here
      {L"", L"", L"", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractFilePath(c.path), c.folder) << WideToUtf8(c.path);
    EXPECT_EQ(ExtractFileName(c.path), c.name) << WideToUtf8(c.path);
    EXPECT_EQ(ExtractFileExt(c.path), c.ext) << WideToUtf8(c.path);
  }
}

TEST(IsContainedRelativePath, RefusesEveryWayOut) {
  struct Case {
    std::wstring path;
    bool contained;
  };
  const Case cases[] = {
      {L"game.apk", true},
      {L"com.game.name", true},
      {L"sub\\game.apk", true},
      {L"sub/dir/file.obb", true},
      {L"a..b", true},
      // Empty components stay where they are.
      {L"games/demo/", true},
      {L"a//b", true},
      {L"a\\\\b\\", true},
      {L".hidden", true},
      {L"", false},
      {L"\\game.apk", false},
      {L"/game.apk", false},
      {L"\\\\server\\share\\x", false},
      {L"C:\\game.apk", false},
      {L"C:game.apk", false},
      {L"game.apk:stream", false},
      {L"..", false},
      {L".", false},
      {L"..\\game.apk", false},
      {L"sub\\..\\..\\game.apk", false},
      {L"sub/../game.apk", false},
      {L"sub\\.", false},
      {L"sub\\.. ", false},
      {L". .\\x", false},
      {L"...", false},
      {std::wstring(L"a\0b", 3), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsContainedRelativePath(c.path), c.contained) << WideToUtf8(c.path);
  }
}

// Only what would pass the classic limit changes; a short path stays as it is,
// so every path of an ordinary package reaches the system unchanged.
TEST(MatchesNamePattern, StarsQuestionMarksAndCase) {
  struct Case {
    const wchar_t* name;
    const wchar_t* pattern;
    bool matches;
  };
  const Case cases[] = {
      {L"main.obb", L"*.obb", true},
      {L"MAIN.OBB", L"*.obb", true},
      {L"补丁.Obb", L"*.obb", true},
      {L".obb", L"*.obb", true},
      {L"a.obb.obb", L"*.obb", true},
      {L"main.obb_old", L"*.obb", false},  // MAIN~1.OBB as an 8.3 name
      {L"main.obbx", L"*.obb", false},
      {L"main.obb ", L"*.obb", false},
      {L"mainobb", L"*.obb", false},
      {L"obb", L"*.obb", false},
      {L"", L"*.obb", false},
      {L"", L"*", true},
      {L"anything at all", L"*", true},
      {L"tarvel-apk-1a2b", L"tarvel-apk-*", true},
      {L"TARVEL-APK-", L"tarvel-apk-*", true},
      {L"tarvel-apk", L"tarvel-apk-*", false},
      {L"TARVEL~1", L"tarvel-apk-*", false},
      {L"a.b", L"?.b", true},
      {L".b", L"?.b", false},
      {L"abc", L"a**c", true},
      {L"abcbcd", L"*bcd", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesNamePattern(c.name, c.pattern), c.matches) << WideToUtf8(c.name) << " ~ " << WideToUtf8(c.pattern);
}

TEST(IsInsideFolder, CaseTrailingBackslashesAndPrefixes) {
  struct Case {
    const wchar_t* path;
    const wchar_t* folder;
    bool inside;
  };
  const Case cases[] = {
      {LR"(C:\Users\li\AppData\Local\Temp\Rar$EXa1234.5678\)", LR"(C:\Users\li\AppData\Local\Temp\)", true},
      {LR"(c:\users\LI\appdata\local\temp\7zO8A2B.tmp\)", LR"(C:\Users\li\AppData\Local\Temp)", true},
      {LR"(C:\Users\li\AppData\Local\Temp\Temp1_游戏.zip\游戏\)", LR"(C:\Users\li\AppData\Local\Temp\\)", true},
      {LR"(C:\Users\li\AppData\Local\Temp)", LR"(C:\Users\li\AppData\Local\Temp\)", true},  // the folder itself
      {LR"(\\?\C:\Users\li\AppData\Local\Temp\x\)", LR"(C:\Users\li\AppData\Local\Temp\)", true},
      {LR"(\\?\UNC\pc\home\Temp\x\)", LR"(\\pc\home\Temp)", true},
      {L"C:/Users/li/AppData/Local/Temp/x/", LR"(C:\Users\li\AppData\Local\Temp\)", true},
      {LR"(C:\Users\li\AppData\Local\Temp2\x\)", LR"(C:\Users\li\AppData\Local\Temp\)", false},
      {LR"(C:\Users\li\AppData\Local\)", LR"(C:\Users\li\AppData\Local\Temp\)", false},
      {LR"(D:\Users\li\AppData\Local\Temp\x\)", LR"(C:\Users\li\AppData\Local\Temp\)", false},
      {LR"(C:\Games\游戏\)", LR"(C:\Users\li\AppData\Local\Temp\)", false},
      {LR"(C:\Games\)", L"", false},
      // An 8.3 form and a long form of one folder are two texts here.
      {LR"(C:\Users\LIXIAO~1\AppData\Local\Temp\x\)", LR"(C:\Users\lixiaoming\AppData\Local\Temp\)", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsInsideFolder(c.path, c.folder), c.inside) << WideToUtf8(c.path) << " in " << WideToUtf8(c.folder);
}

TEST(LiesInTemporaryFolder, AnyFormOfEitherAndNeverAWholeDrive) {
  const std::vector<std::wstring> temp = {LR"(C:\Users\LIXIAO~1\AppData\Local\Temp\)",
                                          LR"(C:\Users\lixiaoming\AppData\Local\Temp\)"};
  EXPECT_TRUE(LiesInTemporaryFolder({LR"(C:\Users\lixiaoming\AppData\Local\Temp\Rar$EXa1.2\)"}, temp));
  EXPECT_FALSE(LiesInTemporaryFolder({LR"(C:\Users\LIXIAO~1\AppData\Local\Temp\RAR$EX~1.2\)"}, {temp[1]}));
  EXPECT_TRUE(LiesInTemporaryFolder({LR"(C:\Users\LIXIAO~1\AppData\Local\Temp\RAR$EX~1.2\)",
                                     LR"(C:\Users\lixiaoming\AppData\Local\Temp\Rar$EXa1.2\)"},
                                    {temp[1]}));
  EXPECT_FALSE(LiesInTemporaryFolder({LR"(C:\Games\游戏\)"}, temp));
  // TEMP set to a drive's root: every folder of the drive would be "temporary".
  EXPECT_FALSE(LiesInTemporaryFolder({LR"(C:\Games\游戏\)"}, {LR"(C:\)", L"C:", L""}));
  EXPECT_TRUE(LiesInTemporaryFolder({LR"(C:\Temp\7zO1.tmp\)"}, {LR"(C:\)", LR"(C:\Temp)"}));
}

TEST(FileSystemPath, LongFullPathsGetTheExtendedForm) {
  const std::wstring deep = std::wstring(250, L'd') + L"\\f.obb";
  struct Case {
    std::wstring path;
    std::wstring result;
  };
  const Case cases[] = {
      {L"C:\\pkg\\f.obb", L"C:\\pkg\\f.obb"},
      {L"C:\\" + deep, L"\\\\?\\C:\\" + deep},
      {L"z:\\" + deep, L"\\\\?\\z:\\" + deep},
      {L"C:\\a/b\\" + deep, L"\\\\?\\C:\\a\\b\\" + deep},
      {L"\\\\server\\share\\" + deep, L"\\\\?\\UNC\\server\\share\\" + deep},
      {L"\\\\?\\C:\\" + deep, L"\\\\?\\C:\\" + deep},
      {L"\\\\.\\C:\\" + deep, L"\\\\.\\C:\\" + deep},
      // Not a whole path: the system must still complete it, so it stays.
      {deep, deep},
      {L"C:" + deep, L"C:" + deep},
      {L"\\" + deep, L"\\" + deep},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileSystemPath(c.path), c.result) << WideToUtf8(c.path.substr(0, 20));
  }
  const std::wstring edge = L"C:\\" + std::wstring(kClassicPathLimit - 3, L'e');
  EXPECT_EQ(FileSystemPath(edge), L"\\\\?\\" + edge);
  EXPECT_EQ(FileSystemPath(edge.substr(1)), edge.substr(1));
  EXPECT_EQ(FileSystemPath(edge.substr(0, edge.size() - 1)), edge.substr(0, edge.size() - 1));
}

}  // namespace
