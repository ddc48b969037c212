// The APK's temporary copy: the names of the copy and of its folder.
#include <gtest/gtest.h>

#include <cstdint>

#include "bridge/adb/ApkCopy.h"
#include "support/qvString.h"

// Only the file's own name counts: adb builds its device path from that.
TEST(AsciiApkName, OnlyNamesThatAreNotPlainAsciiGetOne) {
  struct Case {
    const wchar_t* apk;
    const wchar_t* name;
  };
  const Case cases[] = {
      {L"C:\\游戏 包\\game (full) & more.apk", L""},
      {L"C:\\pkg\\游戏 安装包.apk", L"package.apk"},
      {L"C:\\pkg\\Ünï.APK", L"package.APK"},
      {L"C:\\pkg\\tab\there.apk", L"package.apk"},
      {L"C:\\pkg\\😀.apk", L"package.apk"},
      // adb refuses a name without ".apk"; the copy's name keeps that verdict.
      {L"C:\\pkg\\游戏", L"package"},
      {L"C:\\pkg\\游戏.apk.中", L"package"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AsciiApkName(c.apk), c.name) << WideToUtf8(c.apk);
  }
}

// The clean-up at start removes only what the copy step makes: folders of
// exactly its form, and in them files of exactly its names.
TEST(ApkCopyNames, OnlyTheCopyStepsOwnFormsAreOurs) {
  EXPECT_EQ(ApkCopyFolderName(4242, 17, 3), L"tarvel-apk-4242-17-3");
  const struct {
    const wchar_t* name;
    bool ours;
    uint32_t processId;
  } folders[] = {
      {L"tarvel-apk-4242-17-3", true, 4242},
      {L"tarvel-apk-4294967295-4294967295-1", true, 4294967295u},
      {L"tarvel-apk-4242-17-3x", false, 0},
      {L"tarvel-apk-4242-17", false, 0},
      {L"tarvel-apk-4242-17-", false, 0},
      {L"tarvel-apk-4242--3", false, 0},
      {L"tarvel-apk--17-3", false, 0},
      {L"tarvel-apk-4242-17-3-9", false, 0},
      {L"tarvel-apk-4242 -17-3", false, 0},
      {L"tarvel-apk-+4242-17-3", false, 0},
      {L"tarvel-apk-4294967296-1-1", false, 0},
      {L"tarvel-apk-99999999999-1-1", false, 0},
      {L"Tarvel-apk-4242-17-3", false, 0},
      {L"tarvel-apk-4242-17-3.lnk", false, 0},
      {L"tarvel-apk-", false, 0},
  };
  for (const auto& f : folders) {
    uint32_t processId = 0;
    EXPECT_EQ(ParseApkCopyFolderName(f.name, processId), f.ours) << WideToUtf8(f.name);
    if (f.ours) {
      EXPECT_EQ(processId, f.processId) << WideToUtf8(f.name);
    }
  }

  for (const wchar_t* apk : {L"C:\\p\\游戏.apk", L"C:\\p\\game.APK", L"C:\\p\\游戏", L"C:\\p\\x.游戏"}) {
    EXPECT_TRUE(IsApkCopyName(ApkCopyName(apk))) << WideToUtf8(apk);
  }
  EXPECT_EQ(ApkCopyName(L"C:\\p\\sub/game.apk"), L"package.apk");
  for (const wchar_t* other : {L"keep.txt", L"package.apk.txt", L"packages.apk", L"Package.apk", L"package.游戏",
                               L"apackage.apk", L"package .apk"}) {
    EXPECT_FALSE(IsApkCopyName(other)) << WideToUtf8(other);
  }
}
