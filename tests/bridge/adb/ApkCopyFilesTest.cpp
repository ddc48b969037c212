// The APK's temporary copy on the disk: made for an APK adb cannot take,
// handed to adb, and gone afterwards; the copies of ended runs cleaned up.
#include <windows.h>

#include <gtest/gtest.h>

#include "bridge/UnitAdb.h"
#include "support/qvFiles.h"
#include "tests/bridge/PackageFixture.h"
#include "tests/harness/TestData.h"

namespace {

using Args = std::vector<std::wstring>;
using harness::kSerial;

class ApkCopyFilesTest : public PackageFixture {
 protected:
  void SetUp() override {
    PackageFixture::SetUp();
    scenario.devices = {{kSerial, L"device"}};
    WriteScenario();
  }
};

// %TEMP% (TMP first, as GetTempPathW reads it) points elsewhere while this lives.
class TempRedirect {
 public:
  explicit TempRedirect(const std::wstring& folder) : tmp(Get(L"TMP")), temp(Get(L"TEMP")) {
    SetEnvironmentVariableW(L"TMP", folder.c_str());
    SetEnvironmentVariableW(L"TEMP", folder.c_str());
  }
  ~TempRedirect() {
    SetEnvironmentVariableW(L"TMP", tmp.empty() ? nullptr : tmp.c_str());
    SetEnvironmentVariableW(L"TEMP", temp.empty() ? nullptr : temp.c_str());
  }

 private:
  static std::wstring Get(const wchar_t* name) {
    wchar_t value[MAX_PATH] = {};
    return GetEnvironmentVariableW(name, value, MAX_PATH) < MAX_PATH ? value : L"";
  }
  std::wstring tmp, temp;
};

bool FolderIsEmpty(const std::wstring& folder) { return harness::ListFolder(folder).empty(); }

// adb 1.0.40 mangles a name that is not ASCII when it pushes the APK to
// /data/local/tmp/NAME, so adb gets a copy under an ASCII name, in a folder
// of its own under %TEMP%, and nothing of it stays there.
TEST_F(ApkCopyFilesTest, InstallApkHandsAdbAnAsciiCopyOfANameThatIsNotAscii) {
  const std::wstring temp = package + L"temp\\";
  CreateDirectoryW(temp.c_str(), nullptr);
  const TempRedirect redirect(temp);
  const std::wstring apk = LocalFile(L"游戏 安装包.apk", "the apk's bytes");
  SetFileAttributesW(apk.c_str(), FILE_ATTRIBUTE_READONLY);  // the copy is read-only too

  EXPECT_EQ(InstallApk(kSerial, apk), 1);
  ASSERT_EQ(Commands().size(), 1u);
  const Args sent = Commands()[0];
  ASSERT_EQ(sent.size(), 5u);
  EXPECT_EQ(sent[4].rfind(temp, 0), 0u) << WideToUtf8(sent[4]);
  EXPECT_EQ(sent[4].substr(sent[4].find_last_of(L'\\') + 1), L"package.apk");
  EXPECT_NE(sent[4].find_last_of(L'\\'), temp.size() - 1) << "not in a folder of its own";
  EXPECT_EQ(harness::ReadAll(DeviceFile(kSerial, L"/data/app/package.apk")), "the apk's bytes");
  EXPECT_TRUE(FolderIsEmpty(temp));

  scenario.installFails = true;
  WriteScenario();
  EXPECT_EQ(InstallApk(kSerial, apk), -1);
  EXPECT_TRUE(FolderIsEmpty(temp));

  // No copy, no install: adb is not even asked.
  const size_t runs = Commands().size();
  const TempRedirect missing(package + L"no such folder\\");
  EXPECT_EQ(InstallApk(kSerial, apk), -1);
  EXPECT_EQ(Commands().size(), runs);
  SetFileAttributesW(apk.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A process id that named a process which has ended.
DWORD EndedProcessId() {
  STARTUPINFOW startup = {sizeof startup};
  PROCESS_INFORMATION info = {};
  std::wstring commandLine = L"adb version";
  if (!CreateProcessW(AdbPath.c_str(), &commandLine[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                      &startup, &info)) {
    return 0;
  }
  WaitForSingleObject(info.hProcess, 10000);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return info.dwProcessId;
}

// An APK path of 260 characters or more that has no shorter 8.3 form (every
// name in it is one already, as on a volume without short names) reaches
// adb as a copy under a short path, and the copy goes afterwards.
TEST_F(ApkCopyFilesTest, InstallApkCopiesAnApkWhosePathAdbCannotOpen) {
  const std::wstring temp = package + L"temp\\";
  CreateDirectoryW(temp.c_str(), nullptr);
  const TempRedirect redirect(temp);
  std::wstring relative;
  // Deep enough below any package folder that even its short (8.3) form is
  // beyond MAX_PATH: the folders' names have no shorter form.
  while (relative.size() < 270) {
    relative += L"ABCDEFGH\\";
    CreateDirectoryW((L"\\\\?\\" + package + relative).c_str(), nullptr);
  }
  const std::wstring apk = package + relative + L"GAME.APK";
  harness::WriteAll(L"\\\\?\\" + apk, "the long one");
  ASSERT_EQ(harness::ReadAll(L"\\\\?\\" + apk), "the long one");

  EXPECT_EQ(InstallApk(kSerial, apk), 1);
  ASSERT_FALSE(Commands().empty());
  EXPECT_LT(Commands().back()[3].size(), static_cast<size_t>(MAX_PATH));
  EXPECT_EQ(harness::ReadAll(DeviceFile(kSerial, L"/data/app/package.apk")), "the long one");
  EXPECT_TRUE(FolderIsEmpty(temp));
  harness::RemoveTree(L"\\\\?\\" + package + L"ABCDEFGH");
}

// A %TEMP% of 248 characters or more (GetTempPathW gives up to MAX_PATH)
// takes the extended forms: the copy is made and removed there, and a
// leftover there is cleaned up.
TEST_F(ApkCopyFilesTest, ApkCopiesWorkInALongTemporaryFolder) {
  const std::wstring temp = package + std::wstring(252 - package.size() - 1, L't') + L"\\";
  const std::wstring extended = L"\\\\?\\" + temp;
  ASSERT_TRUE(CreateDirectoryW(extended.c_str(), nullptr));
  const TempRedirect redirect(temp);
  const std::wstring apk = LocalFile(L"游戏.apk", "non-ASCII name");
  EXPECT_EQ(InstallApk(kSerial, apk), 1);
  EXPECT_EQ(harness::ReadAll(DeviceFile(kSerial, L"/data/app/package.apk")), "non-ASCII name");
  EXPECT_TRUE(harness::ListFolder(extended).empty());

  const std::wstring leftover = extended + L"tarvel-apk-" + std::to_wstring(EndedProcessId()) + L"-1-1";
  ASSERT_TRUE(CreateDirectoryW(leftover.c_str(), nullptr));
  harness::WriteAll(leftover + L"\\package.apk", "apk");
  RemoveLeftoverApkCopies();
  EXPECT_TRUE(harness::ListFolder(extended).empty());
  RemoveDirectoryW(extended.c_str());
}

TEST_F(ApkCopyFilesTest, ApkCopiesOfEndedRunsAreRemovedAndNothingElse) {
  const std::wstring temp = package + L"temp\\";
  CreateDirectoryW(temp.c_str(), nullptr);
  const TempRedirect redirect(temp);
  const DWORD ended = EndedProcessId();
  ASSERT_NE(ended, 0u);
  const auto copyIn = [&](const std::wstring& folder, const std::wstring& name) {
    CreateDirectoryW((temp + folder).c_str(), nullptr);
    harness::WriteAll(temp + folder + L"\\" + name, "apk");
    SetFileAttributesW((temp + folder + L"\\" + name).c_str(), FILE_ATTRIBUTE_READONLY);
  };
  const std::wstring leftover = L"tarvel-apk-" + std::to_wstring(ended) + L"-1-1";
  const std::wstring running = L"tarvel-apk-" + std::to_wstring(GetCurrentProcessId()) + L"-1-1";
  const std::wstring foreign = L"tarvel-" + std::to_wstring(ended) + L"-1-1";
  const std::wstring notOurs = L"tarvel-apk-" + std::to_wstring(ended) + L"-2-2";
  copyIn(leftover, L"package.apk");
  copyIn(running, L"package.apk");
  copyIn(foreign, L"package.apk");
  copyIn(notOurs, L"package.apk");
  copyIn(notOurs + L"\\sub", L"keep.txt");
  const std::wstring otherForm = leftover + L"x";
  copyIn(otherForm, L"package.apk");
  const std::wstring withMore = L"tarvel-apk-" + std::to_wstring(ended) + L"-3-3";
  copyIn(withMore, L"package.apk");
  copyIn(withMore, L"keep.txt");

  RemoveLeftoverApkCopies();
  EXPECT_EQ(GetFileAttributesW((temp + leftover).c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(FileExists(temp + running + L"\\package.apk")) << "its run still needs it";
  EXPECT_TRUE(FileExists(temp + foreign + L"\\package.apk")) << "not one of ours";
  EXPECT_TRUE(FileExists(temp + notOurs + L"\\sub\\keep.txt")) << "nothing below a subfolder is touched";
  EXPECT_TRUE(FileExists(temp + otherForm + L"\\package.apk")) << "not exactly our form";
  EXPECT_FALSE(FileExists(temp + withMore + L"\\package.apk")) << "the copy goes";
  EXPECT_TRUE(FileExists(temp + withMore + L"\\keep.txt")) << "a file the copy step never makes stays";
}

}  // namespace
