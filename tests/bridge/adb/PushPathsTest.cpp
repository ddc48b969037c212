// How a run of several pushes hands its files to adb.exe: always by a path of
// printable ASCII (adb misreads the file name past any other character), the
// file name itself unchanged, and only files of one folder together.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/adb/PushPaths.h"

namespace {

using Paths = std::vector<std::wstring>;
const std::wstring kAdbFolder = L"D:\\下载\\游戏 名\\";

struct Case {
  const char* what;
  Paths locals;
  std::wstring workingFolder;  // empty: not together
  Paths arguments;
};

TEST(PushRunPaths, EachFileReachesAdbByAPathOfPrintableAscii) {
  const std::vector<Case> cases = {
      {"an ASCII folder: the full paths, adb's own folder",
       {L"C:\\pkg\\a.obb", L"C:\\pkg\\b c.obb"},
       kAdbFolder,
       {L"C:\\pkg\\a.obb", L"C:\\pkg\\b c.obb"}},
      {"the package folder itself: names relative to it",
       {kAdbFolder + L"main.obb", kAdbFolder + L"b c.obb"},
       kAdbFolder,
       {L".\\main.obb", L".\\b c.obb"}},
      {"an ASCII folder below it: the relative path, still from adb's folder",
       {kAdbFolder + L"sdcard\\Android\\data\\x y\\f.dat"},
       kAdbFolder,
       {L".\\sdcard\\Android\\data\\x y\\f.dat"}},
      {"a non-ASCII folder below it: run there",
       {kAdbFolder + L"sdcard\\存档\\a.sav", kAdbFolder + L"sdcard\\存档\\-s"},
       kAdbFolder + L"sdcard\\存档\\",
       {L".\\a.sav", L".\\-s"}},
      {"a non-ASCII folder elsewhere: run there", {L"\\\\pc\\共享\\a.dat"}, L"\\\\pc\\共享\\", {L".\\a.dat"}},
      {"a non-ASCII file name: not together", {kAdbFolder + L"存档.sav"}, L"", {}},
      {"one of them non-ASCII: not together", {kAdbFolder + L"a.sav", kAdbFolder + L"b\u00e9.sav"}, L"", {}},
      {"a control character: not together", {L"C:\\pkg\\a\tb.dat"}, L"", {}},
      {"two folders: not together", {kAdbFolder + L"a.dat", kAdbFolder + L"sdcard\\b.dat"}, L"", {}},
      {"two folders, one the other's start: not together", {L"C:\\p\\a.dat", L"C:\\p\\x\\b.dat"}, L"", {}},
      {"no folder part: not together", {L"a.dat"}, L"", {}},
      {"a folder, no name: not together", {L"C:\\pkg\\"}, L"", {}},
      {"no files", {}, L"", {}},
  };
  for (const auto& c : cases) {
    const PushRunPaths run = PushRunPathsFor(kAdbFolder, c.locals);
    EXPECT_EQ(run.arguments, c.arguments) << c.what;
    if (!c.arguments.empty()) {
      EXPECT_EQ(run.workingFolder, c.workingFolder) << c.what;
      for (const auto& argument : run.arguments) EXPECT_TRUE(IsPrintableAscii(argument)) << c.what;
    }
  }
}

}  // namespace
