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
