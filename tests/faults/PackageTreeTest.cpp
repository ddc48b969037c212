// Package trees at the edges of the file system: paths beyond Windows' classic
// 260 characters, folders that cannot be listed, and links. Everything that
// can be taken arrives byte for byte; whatever cannot is counted, and the
// verdict never says "安装成功" then; nothing a link points at leaves the PC.
#include <gtest/gtest.h>

#include "FaultPackage.h"

using namespace faults;
using namespace harness;

namespace {

const std::wstring kObbId = L"com.fault.game";

// The files of a tree whose deepest paths pass 260 characters in any package folder.
std::vector<DataFile> LongTree() {
  const std::wstring deep =
      L"sdcard\\" + std::wstring(90, L'a') + L"\\" + std::wstring(90, L'b') + L"\\数据" + std::wstring(40, L'c');
  return {{L"sdcard\\top.txt", "top"},
          {deep + L"\\one.bin", Bytes(70000, 'o')},
          {deep + L"\\" + std::wstring(60, L'd') + L"\\两 个.bin", Bytes(3000, 't')},
          {deep + L"\\empty.bin", ""}};
}

std::wstring Extended(const std::wstring& path) { return L"\\\\?\\" + path; }

bool WriteExtended(const std::wstring& path, const std::string& bytes) {
  const HANDLE file = CreateFileW(Extended(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(file);
  return ok;
}

std::string ReadExtended(const std::wstring& path) {
  const HANDLE file =
      CreateFileW(Extended(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

// A folder whose name ends in a dot, with one file in it; plain-path tools
// (the harness's own clean-up included) cannot remove it, so it goes here.
struct OddFolder {
  explicit OddFolder(const std::wstring& path) : folder(path) {
    Remove();  // left by an earlier run
    made = CreateDirectoryW(Extended(folder).c_str(), nullptr) && WriteExtended(folder + L"\\lost.sav", "lost");
  }
  ~OddFolder() { Remove(); }
  void Remove() const {
    DeleteFileW(Extended(folder + L"\\lost.sav").c_str());
    RemoveDirectoryW(Extended(folder).c_str());
  }
  std::wstring folder;
  bool made = false;
};

class PackageTree : public ::testing::Test {
 protected:
  PackageTree() : package(L"faults_" + TestName()) {
    package.scenario.devices = {{kSerial}};
    RemoveDesktopCopy();  // of an earlier run
  }
  ~PackageTree() override { RemoveDesktopCopy(); }

  // The game's own name, so its desktop folder is this test's alone.
  bool LayOutWith(const std::vector<DataFile>& files) {
    return LayOutFaultPackage(package, "com.fault.game", files,
                              harness::IniText(GameName(), "game.apk", "com.fault.game"));
  }
  std::wstring GameName() const { return L"树" + TestName(); }
  std::wstring DesktopCopy() const { return harness::DesktopFolder() + L"\\" + GameName() + L"\\"; }
  void RemoveDesktopCopy() { harness::RunLinux(L"/bin/rm", L"-rf '" + Unix(DesktopCopy()) + L"'"); }

  // The extraction through the main window; the text of its final box.
  std::wstring Extract() {
    harness::TarvelRun run;
    if (!run.Start(package)) return L"<not started>";
    const HWND main = run.WaitWindow(harness::MainCaption());
    if (!main || !drive::ClickButton(main, harness::kExtractButton)) return L"<no window>";
    drive::MessageBoxInfo box;
    if (!run.WaitMessageBox(box, kJobWaitMs)) return L"<no box>";
    drive::AnswerMessageBox(box, IDCANCEL);
    run.CloseAndWait(main);
    return box.text;
  }

  // A Linux symbolic link, as a package unpacked on Linux or a hostile one
  // brings it (Wine makes none of its own).
  void Link(const std::wstring& target, const std::wstring& link) {
    harness::RunLinux(L"/bin/ln", L"-s '" + target + L"' '" + Unix(link) + L"'");
    ASSERT_NE(GetFileAttributesW(link.c_str()), INVALID_FILE_ATTRIBUTES) << "no link made";
  }
  static std::wstring Unix(const std::wstring& path) { return Utf8ToWide(UnixPath(path)); }
  void RemoveWithLinuxTools(const std::wstring& path) { harness::RunLinux(L"/bin/rm", L"-rf '" + Unix(path) + L"'"); }

  harness::PackageFolder package;
};

TEST_F(PackageTree, PathsBeyond260CharactersArriveOnTheDeviceByteForByte) {
  ASSERT_TRUE(LayOutWith(LongTree()));
  ASSERT_GE(package.path().size() + LongTree()[2].relative.size(), 300u);
  const Verdict v = RunUnattended(package);
  ASSERT_TRUE(v.ended);
  EXPECT_TRUE(v.success) << v.boxText;
  EXPECT_TRUE(MissingOnDevice(package, LongTree(), kObbId).empty());
}

TEST_F(PackageTree, PathsBeyond260CharactersArriveOnTheDesktopByteForByte) {
  ASSERT_TRUE(LayOutWith(LongTree()));
  ASSERT_FALSE(UnixPath(package.path()).empty()) << "the desktop copy is removed with Linux tools";
  EXPECT_EQ(Extract(), kExtracted);
  for (const auto& f : LongTree()) {
    EXPECT_EQ(ReadExtended(DesktopCopy() + f.relative), f.bytes) << WideToUtf8(f.relative);
  }
}

// A folder named "x." cannot be listed under its plain path: Windows drops the dot.
TEST_F(PackageTree, AFolderThatCannotBeListedFailsTheInstall) {
  ASSERT_TRUE(LayOutWith(SmallData()));
  const OddFolder odd(package.path() + L"sdcard\\存档.");
  ASSERT_TRUE(odd.made);
  InteractiveJob job;
  ASSERT_TRUE(job.Start(package));
  const Verdict v = job.WaitVerdict();
  ASSERT_TRUE(v.ended);
  EXPECT_TRUE(IsFailureBox(v.boxText)) << WideToUtf8(v.boxText);
  EXPECT_TRUE(MissingOnDevice(package, SmallData(), kObbId).empty()) << "the rest still arrives";
  EXPECT_EQ(job.run().CloseAndWait(job.window()), 0);
}

TEST_F(PackageTree, LinksAreNeitherPushedNorCopiedAndFailTheInstall) {
  ASSERT_TRUE(LayOutWith(SmallData()));
  ASSERT_FALSE(UnixPath(package.path()).empty()) << "the links are Linux links";
  const std::string secret = "secret of this PC";
  harness::WriteAll(package.elsewhere() + L"secret.txt", secret);
  CreateDirectoryW((package.elsewhere() + L"folder").c_str(), nullptr);
  harness::WriteAll(package.elsewhere() + L"folder\\inside.txt", secret);
  Link(Unix(package.elsewhere() + L"secret.txt"), package.path() + L"sdcard\\存档\\link.sav");
  Link(Unix(package.elsewhere() + L"folder"), package.path() + L"sdcard\\linked");
  Link(Unix(package.elsewhere() + L"secret.txt"), package.path() + L"linked.obb");

  const Verdict v = RunUnattended(package);
  ASSERT_TRUE(v.ended);
  EXPECT_TRUE(IsFailureBox(v.boxText)) << WideToUtf8(v.boxText);
  EXPECT_TRUE(MissingOnDevice(package, SmallData(), kObbId).empty()) << "the rest still arrives";
  EXPECT_EQ(package.DeviceBytes(kSerial, L"/sdcard/存档/link.sav"), "<missing>");
  EXPECT_EQ(package.DeviceBytes(kSerial, L"/sdcard/linked/inside.txt"), "<missing>");
  EXPECT_EQ(package.DeviceBytes(kSerial, L"/sdcard/Android/obb/com.fault.game/linked.obb"), "<missing>");

  EXPECT_EQ(Extract(), kPartlyExtracted);
  for (const auto& f : SmallData()) {
    const std::wstring copy = f.relative.rfind(L"sdcard\\", 0) == 0 ? f.relative : L"obb\\" + f.relative;
    EXPECT_EQ(ReadExtended(DesktopCopy() + copy), f.bytes) << WideToUtf8(f.relative);
  }
  EXPECT_EQ(ReadExtended(DesktopCopy() + L"sdcard\\存档\\link.sav"), "<missing>");
  EXPECT_EQ(ReadExtended(DesktopCopy() + L"sdcard\\linked\\inside.txt"), "<missing>");
  EXPECT_EQ(ReadExtended(DesktopCopy() + L"obb\\linked.obb"), "<missing>");
}

// A description may name the APK below a folder ("sub/game.apk"): it is
// installed from there, but not when that folder is a link to elsewhere.
TEST_F(PackageTree, AnApkBelowAFolderInstallsUnlessTheFolderLinksElsewhere) {
  std::vector<DataFile> files = SmallData();
  files.push_back({L"sub\\game.apk", "the package's own apk"});
  ASSERT_TRUE(LayOutFaultPackage(package, "com.fault.game", files,
                                 harness::IniText(GameName(), "sub/game.apk", "com.fault.game")));
  {
    InteractiveJob job;
    ASSERT_TRUE(job.Start(package));
    const Verdict v = job.WaitVerdict();
    ASSERT_TRUE(v.ended);
    EXPECT_TRUE(v.success) << WideToUtf8(v.boxText);
    EXPECT_EQ(package.DeviceBytes(kSerial, L"/data/app/game.apk"), "the package's own apk");
    EXPECT_EQ(job.run().CloseAndWait(job.window()), 0);
  }

  ASSERT_FALSE(UnixPath(package.path()).empty()) << "the link is a Linux link";
  CreateDirectoryW((package.elsewhere() + L"sub").c_str(), nullptr);
  harness::WriteAll(package.elsewhere() + L"sub\\game.apk", "an apk from elsewhere");
  RemoveWithLinuxTools(package.path() + L"sub");
  Link(Unix(package.elsewhere() + L"sub"), package.path() + L"sub");
  InteractiveJob job;
  ASSERT_TRUE(job.Start(package));
  const Verdict v = job.WaitVerdict();
  ASSERT_TRUE(v.ended);
  EXPECT_TRUE(IsFailureBox(v.boxText)) << WideToUtf8(v.boxText);
  EXPECT_EQ(package.DeviceBytes(kSerial, L"/data/app/game.apk"), "the package's own apk");
  EXPECT_EQ(job.run().CloseAndWait(job.window()), 0);
  EXPECT_EQ(Extract(), kPartlyExtracted);
  EXPECT_EQ(ReadExtended(DesktopCopy() + L"game.apk"), "<missing>");
}

// An sdcard entry whose attributes cannot be read (here a link to itself,
// which no system can resolve) may hold anything: it is not "no sdcard".
TEST_F(PackageTree, AnSdcardFolderThatCannotBeLookedAtIsNotDelivered) {
  std::vector<DataFile> obbOnly = SmallData();
  obbOnly.resize(2);
  ASSERT_TRUE(LayOutWith(obbOnly));
  ASSERT_FALSE(UnixPath(package.path()).empty()) << "the loop is a Linux link";
  harness::RunLinux(L"/bin/ln", L"-s sdcard '" + Unix(package.path() + L"sdcard") + L"'");
  ASSERT_EQ(GetFileAttributesW((package.path() + L"sdcard").c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_NE(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) << "no loop made";

  const Verdict v = RunUnattended(package);
  ASSERT_TRUE(v.ended);
  EXPECT_TRUE(IsFailureBox(v.boxText)) << WideToUtf8(v.boxText);
  EXPECT_TRUE(MissingOnDevice(package, obbOnly, kObbId).empty()) << "the rest still arrives";
  EXPECT_EQ(Extract(), kPartlyExtracted);
}

// A hostile package thousands of folders deep (legal with "\\\\?\\" paths)
// ends with the failure verdict, not with a program that vanished.
class DeepPackageTree : public PackageTree {
 protected:
  ~DeepPackageTree() override { RemoveWithLinuxTools(package.path() + L"sdcard"); }
};

TEST_F(DeepPackageTree, AFolderTreeThreeThousandLevelsDeepEndsWithTheFailureVerdict) {
  ASSERT_TRUE(LayOutWith(SmallData()));
  ASSERT_FALSE(UnixPath(package.path()).empty()) << "the tree is made with Linux tools";
  std::wstring levels = L"d";
  for (int i = 1; i < 3000; ++i) levels += L"/d";
  harness::RunLinux(L"/bin/mkdir", L"-p '" + Unix(package.path() + L"sdcard") + L"/" + levels + L"'");
  ASSERT_NE(GetFileAttributesW((L"\\\\?\\" + package.path() + L"sdcard\\d\\d\\d\\d\\d\\d\\d\\d").c_str()),
            INVALID_FILE_ATTRIBUTES)
      << "no deep tree made";

  const Verdict v = RunUnattended(package, 240000);
  ASSERT_TRUE(v.ended) << "the run did not end";
  EXPECT_EQ(v.exitCode, 0);
  EXPECT_TRUE(IsFailureBox(v.boxText)) << WideToUtf8(v.boxText);
  EXPECT_FALSE(CrashWindowShown());
  EXPECT_TRUE(MissingOnDevice(package, SmallData(), kObbId).empty()) << "the rest still arrives";
  EXPECT_EQ(Extract(), kPartlyExtracted);
  EXPECT_FALSE(CrashWindowShown());
}

}  // namespace
