// File and shell helpers against the real file system (under Wine in CI).
#include <gtest/gtest.h>

#include <windows.h>
#include <winioctl.h>

#include <algorithm>

#include "support/qvFiles.h"
#include "support/qvFolderListing.h"
#include "support/qvString.h"
#include "tests/harness/Files.h"
#include "tests/harness/Harness.h"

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

TEST_F(ListFilesTest, OnlyLongNamesThatEndInTheMasksExtension) {
  // The system matches "*.obb" against 8.3 short names too: main.obb_old and
  // main.obbx are MAIN~1.OBB and MAIN~2.OBB where the volume keeps them
  // (Wine makes such names for every long one: MAIN~3GT.OBB).
  for (const wchar_t* name : {L"main.obb", L"PATCH.OBB", L"main.obb_old", L"main.obbx", L"main.obb.part", L"obb"})
    WriteBytes(name, "x");
  std::vector<std::wstring> files = ListFiles(dir, L"*.obb");
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::wstring>{dir + L"PATCH.OBB", dir + L"main.obb"}));
  // A mask that only short names match lists nothing, and says nothing is there.
  bool complete = false;
  EXPECT_TRUE(ListFiles(dir, L"*.OBB", complete).size() == 2u);
  EXPECT_TRUE(ListFiles(dir, L"MAIN~*", complete).empty());
  EXPECT_TRUE(complete);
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

// Links, placeholders and what cannot be looked at.
class LinkTest : public TempFolder {
 protected:
  // A Linux symbolic link, as an unpacked package brings it (Wine makes none).
  void LinuxLink(const std::wstring& target, const std::wstring& link) {
    harness::RunLinux(L"/bin/ln", L"-s '" + target + L"' '" + Utf8ToWide(harness::UnixPath(link)) + L"'");
  }
  std::vector<std::wstring> WalkedFiles(int& skipped) const {
    std::vector<std::wstring> files;
    skipped = WalkFolder(dir, nullptr, [&files](const std::wstring& relative) { files.push_back(relative); });
    std::sort(files.begin(), files.end());
    return files;
  }
};

// Wine marks a Linux link to a folder as a reparse point without a tag, and
// one to a file not at all: the resolved name still tells both.
TEST_F(LinkTest, LinksAreToldAndPlainEntriesAreNot) {
  ASSERT_FALSE(harness::UnixPath(dir).empty()) << "the links are Linux links";
  WriteBytes(L"plain.obb", "p");
  ASSERT_TRUE(CreateDirectoryW((dir + L"folder").c_str(), nullptr));
  WriteBytes(L"folder\\in.txt", "i");
  LinuxLink(L"plain.obb", dir + L"file link.obb");
  LinuxLink(L"folder", dir + L"folder link");
  EXPECT_FALSE(IsLink(dir + L"plain.obb"));
  EXPECT_FALSE(IsLink(dir + L"folder"));
  EXPECT_FALSE(IsLink(dir + L"folder/in.txt")) << "either separator";
  EXPECT_TRUE(IsLink(dir + L"file link.obb"));
  EXPECT_TRUE(IsLink(dir + L"folder link"));
  EXPECT_TRUE(IsLink(dir + L"missing.obb")) << "what cannot be checked is not taken";
  EXPECT_FALSE(IsLinkBelow(dir, L"folder/in.txt"));
  EXPECT_FALSE(IsLinkBelow(dir, L"folder//in.txt"));
  EXPECT_TRUE(IsLinkBelow(dir, L"folder link/in.txt"));
  EXPECT_TRUE(IsLinkBelow(dir, L"folder link\\in.txt"));
  int skipped = 0;
  EXPECT_EQ(WalkedFiles(skipped), (std::vector<std::wstring>{L"folder\\in.txt", L"plain.obb"}));
  EXPECT_EQ(skipped, 2);
}

// Sets a reparse point of a Microsoft tag that names no other place, as
// OneDrive's placeholders, deduplicated and compressed files carry.
bool SetReparseTag(const std::wstring& path, DWORD tag) {
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  struct {
    DWORD tag;
    WORD dataLength;
    WORD reserved;
    BYTE data[8];
  } buffer = {tag, 8, 0, {1, 2, 3, 4, 5, 6, 7, 8}};
  DWORD returned = 0;
  const bool set =
      DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, &buffer, sizeof(buffer), nullptr, 0, &returned, nullptr);
  CloseHandle(handle);
  return set && (GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

TEST_F(LinkTest, APlaceholderIsTheFileOrFolderItLooksLike) {
  WriteBytes(L"cloud.obb", "c");
  ASSERT_TRUE(CreateDirectoryW((dir + L"cloud folder").c_str(), nullptr));
  WriteBytes(L"cloud folder\\in.txt", "i");
  constexpr DWORD kCloudTag = 0x9000001A;
  if (!SetReparseTag(dir + L"cloud.obb", kCloudTag) || !SetReparseTag(dir + L"cloud folder", kCloudTag)) {
    GTEST_SKIP() << "this system makes no reparse point of a placeholder's tag";
  }
  EXPECT_FALSE(IsLink(dir + L"cloud.obb"));
  EXPECT_FALSE(IsLink(dir + L"cloud folder"));
  int skipped = 0;
  EXPECT_EQ(WalkedFiles(skipped), (std::vector<std::wstring>{L"cloud folder\\in.txt", L"cloud.obb"}));
  EXPECT_EQ(skipped, 0);
}

// Only "file not found" and "path not found" mean that nothing is there.
TEST_F(LinkTest, WhatCannotBeLookedAtIsNotTakenForAbsent) {
  ASSERT_FALSE(harness::UnixPath(dir).empty()) << "the loop is a Linux link";
  WriteBytes(L"a.obb", "a");
  LinuxLink(L"loop", dir + L"loop");  // no system resolves a link to itself
  bool complete = false;
  EXPECT_EQ(ListFiles(dir, L"*.obb", complete), (std::vector<std::wstring>{dir + L"a.obb"}));
  EXPECT_TRUE(complete);
  complete = false;
  EXPECT_TRUE(ListFiles(dir, L"*.none", complete).empty());
  EXPECT_TRUE(complete) << "no match";
  complete = false;
  EXPECT_TRUE(ListFiles(dir + L"missing\\", L"*.obb", complete).empty());
  EXPECT_TRUE(complete) << "no folder";
  EXPECT_TRUE(ListFiles(dir + L"loop\\", L"*.obb", complete).empty());
  EXPECT_FALSE(complete) << "a folder that cannot be listed";

  EXPECT_EQ(StateOfPath(dir + L"loop"), PathState::Unreadable);
  EXPECT_EQ(StateOfPath(dir + L"missing"), PathState::Absent);
  EXPECT_EQ(StateOfPath(dir + L"missing\\deeper"), PathState::Absent);
  EXPECT_EQ(StateOfPath(dir + L"a.obb"), PathState::File);
  EXPECT_EQ(StateOfPath(root), PathState::Folder);
}

// Below the depth limit a walk takes nothing more, and says so.
TEST_F(LinkTest, FoldersBeyondTheDepthLimitAreCountedNotTaken) {
  std::wstring relative;
  for (int level = 1; level <= kMaxWalkDepth + 5; ++level) {
    relative += L"d\\";
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + dir + relative).c_str(), nullptr)) << level;
  }
  int folders = 0;
  const int skipped = WalkFolder(
      dir, [&folders](const std::wstring&) { ++folders; }, nullptr);
  EXPECT_EQ(folders, kMaxWalkDepth);
  EXPECT_EQ(skipped, 1);
  harness::RunLinux(L"/bin/rm", L"-rf '" + Utf8ToWide(harness::UnixPath(dir + L"d")) + L"'");
}

}  // namespace
