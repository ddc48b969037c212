// File and shell helpers against the real file system (under Wine in CI).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "support/qvFiles.h"
#include "support/qvString.h"
#include "tests/harness/Files.h"

namespace {

using harness::RemoveTree;

// A fresh folder below the temporary folder; `dir` ends with a backslash.
class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    root = std::wstring(temp) + L"tarvel-support-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(GetTickCount());
    ASSERT_TRUE(CreateDirectoryW(root.c_str(), nullptr));
    dir = root + L"\\";
  }
  void TearDown() override { RemoveTree(root); }

  void WriteBytes(const std::wstring& name, const std::string& bytes) const {
    const HANDLE file = CreateFileW((dir + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
  }
  std::string ReadBytes(const std::wstring& path) const {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "(missing)";
    std::string bytes;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof(chunk), &got, nullptr) && got > 0) bytes.append(chunk, got);
    CloseHandle(file);
    return bytes;
  }

  std::wstring root;
  std::wstring dir;
};

using ListFilesTest = TempFolder;

TEST_F(ListFilesTest, ListsFilesOnlyHiddenOnesToo) {
  WriteBytes(L"a.obb", "a");
  WriteBytes(L"c.txt", "c");
  WriteBytes(L"隐藏.obb", "h");
  const std::wstring hidden = dir + L"隐藏.obb";
  SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  const std::wstring plainFolder = dir + L"b.obb";
  const std::wstring markedFolder = dir + L"d.obb";
  ASSERT_TRUE(CreateDirectoryW(plainFolder.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(markedFolder.c_str(), nullptr));
  SetFileAttributesW(markedFolder.c_str(), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);

  std::vector<std::wstring> files = ListFiles(dir, L"*.obb");
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::wstring>{dir + L"a.obb", dir + L"隐藏.obb"}));
}

TEST_F(ListFilesTest, MissingFolderOrNoMatchGivesNothing) {
  EXPECT_TRUE(ListFiles(dir + L"missing\\", L"*.obb").empty());
  EXPECT_TRUE(ListFiles(dir, L"*.obb").empty());
}

using SaveTextFileTest = TempFolder;

TEST_F(SaveTextFileTest, WritesCodePageLinesWithCrLf) {
  ASSERT_EQ(GetACP(), 936u);
  struct Case {
    std::wstring text;
    std::string bytes;
  };
  const Case cases[] = {
      {L"a\r\nb", "a\r\nb\r\n"},
      {L"a\nb\n", "a\r\nb\r\n"},
      {L"a\rb", "a\r\nb\r\n"},
      {L"a\n\nb", "a\r\n\r\nb\r\n"},
      {L"", ""},
      {std::wstring(L"a\nb\0c\nd", 7), "a\r\nb\r\n"},
      {L"中文", "\xD6\xD0\xCE\xC4\r\n"},
      {L"\x0E01", "?\r\n"},  // not in the code page: its default character
  };
  for (const Case& c : cases) {
    const std::wstring path = dir + L"使用说明.txt";
    EXPECT_EQ(SaveTextFile(c.text, path), 1);
    EXPECT_EQ(ReadBytes(path), c.bytes) << WideToUtf8(c.text);
  }
}

TEST_F(SaveTextFileTest, CreatesMissingParentFolders) {
  const std::wstring path = dir + L"新\\深\\层\\x.txt";
  EXPECT_EQ(SaveTextFile(L"x", path), 1);
  EXPECT_EQ(ReadBytes(path), "x\r\n");
}

TEST_F(SaveTextFileTest, AnUnwritableTargetGivesMinusOne) {
  const std::wstring folder = dir + L"folder";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  EXPECT_EQ(SaveTextFile(L"x", folder), -1);  // a folder of that name
  WriteBytes(L"file", "f");
  EXPECT_EQ(SaveTextFile(L"x", dir + L"file\\x.txt"), -1);  // a parent that is a file
  EXPECT_EQ(SaveTextFile(L"x", dir + L"bad|name.txt"), -1);
  EXPECT_EQ(SaveTextFile(L"x", L"x.txt"), -1);  // no folder to put it in
}

using ShellCopyTest = TempFolder;

TEST_F(ShellCopyTest, CopiesAFolderIntoAFolderOverwritingSilently) {
  const std::wstring source = dir + L"sdcard";
  const std::wstring target = dir + L"目标";
  ASSERT_TRUE(ForceFolders(source + L"\\子"));
  WriteBytes(L"sdcard\\a.txt", "new");
  WriteBytes(L"sdcard\\子\\b.txt", "b");
  ASSERT_TRUE(ForceFolders(target + L"\\sdcard"));
  WriteBytes(L"目标\\sdcard\\a.txt", "old");

  EXPECT_TRUE(ShellCopy(source, target));
  EXPECT_EQ(ReadBytes(target + L"\\sdcard\\a.txt"), "new");
  EXPECT_EQ(ReadBytes(target + L"\\sdcard\\子\\b.txt"), "b");
  EXPECT_EQ(ReadBytes(source + L"\\a.txt"), "new");  // a copy, not a move
}

TEST_F(ShellCopyTest, CopiesAFileAndFailsForAMissingSource) {
  WriteBytes(L"game.apk", "apk");
  const std::wstring target = dir + L"out";
  ASSERT_TRUE(ForceFolders(target));
  EXPECT_TRUE(ShellCopy(dir + L"game.apk", target));
  EXPECT_EQ(ReadBytes(target + L"\\game.apk"), "apk");
  EXPECT_FALSE(ShellCopy(dir + L"missing.apk", target));
}

using FolderTest = TempFolder;

TEST_F(FolderTest, ExistenceAndCreation) {
  WriteBytes(L"f", "f");
  EXPECT_TRUE(FileExists(dir + L"f"));
  EXPECT_FALSE(FolderExists(dir + L"f"));
  EXPECT_TRUE(FolderExists(root));
  EXPECT_FALSE(FileExists(root));
  EXPECT_FALSE(FileExists(dir + L"missing"));

  EXPECT_TRUE(ForceFolders(dir + L"a\\b\\c\\"));
  EXPECT_TRUE(FolderExists(dir + L"a\\b\\c"));
  EXPECT_TRUE(ForceFolders(dir + L"a\\b\\c"));  // already there
  EXPECT_FALSE(ForceFolders(dir + L"f\\sub"));  // below a file
  EXPECT_FALSE(ForceFolders(L""));
}

TEST_F(FolderTest, LongPathName) {
  EXPECT_EQ(LongPathName(dir + L"missing"), L"");
  WriteBytes(L"a long file name.txt", "x");
  EXPECT_EQ(LongPathName(dir + L"a long file name.txt"), dir + L"a long file name.txt");
  EXPECT_EQ(LongPathName(L"C:\\" + std::wstring(300, L'a')), L"");
}

TEST(PackageFolder, IsTheFolderOfThisProgram) {
  const std::wstring folder = PackageFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), L'\\');
  EXPECT_TRUE(FileExists(folder + L"support_win_test.exe"));
}

}  // namespace
