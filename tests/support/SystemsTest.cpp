// Folder macros over the running system (under Wine in CI).
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include "support/qvFiles.h"
#include "support/qvFolderMacros.h"
#include "support/qvSystems.h"

namespace {

// The folder as the system names it, without the trailing backslash that
// Wine gives some of them.
std::wstring Folder(int id) {
  wchar_t buffer[MAX_PATH] = {};
  std::wstring path = SUCCEEDED(SHGetFolderPathW(nullptr, id, nullptr, 0, buffer)) ? buffer : L"";
  if (path.size() > 3 && path.back() == L'\\') path.pop_back();
  return path;
}

std::wstring Variable(const wchar_t* name) {
  wchar_t value[32768] = {};
  return GetEnvironmentVariableW(name, value, 32768) ? std::wstring(value) : std::wstring();
}

// Sets a variable for one test and puts the old value back.
class ScopedVariable {
 public:
  ScopedVariable(const wchar_t* name, const std::wstring& value)
      : name_(name), old_(Variable(name)), had_(!old_.empty()) {
    SetEnvironmentVariableW(name, value.c_str());
  }
  ~ScopedVariable() { SetEnvironmentVariableW(name_, had_ ? old_.c_str() : nullptr); }

 private:
  const wchar_t* name_;
  std::wstring old_;
  bool had_;
};

TEST(ExpandFolderMacros, DesktopAndProgramFolder) {
  const std::wstring desktop = Folder(CSIDL_DESKTOP);
  ASSERT_FALSE(desktop.empty());
  EXPECT_EQ(ExpandFolderMacros(L"<desktop>\\"), desktop + L"\\");
  EXPECT_NE(desktop.back(), L'\\');
  EXPECT_EQ(ExpandFolderMacros(L"<app>"), PackageFolder());
  EXPECT_EQ(ExpandFolderMacros(L"<app>\\x"), PackageFolder() + L"\\x");
}

TEST(ExpandFolderMacros, NumberedTokensNameTheSameFolders) {
  EXPECT_EQ(ExpandFolderMacros(L"<5>"), ExpandFolderMacros(L"<personal>"));
  EXPECT_EQ(ExpandFolderMacros(L"<5>"), Folder(CSIDL_PERSONAL));
  EXPECT_EQ(ExpandFolderMacros(L"<0x1A>"), ExpandFolderMacros(L"<appdata>"));
  EXPECT_EQ(ExpandFolderMacros(L"<0x1A>"), Folder(CSIDL_APPDATA));
}

TEST(ExpandFolderMacros, ForeignAndWrongCaseTokensStay) {
  EXPECT_EQ(ExpandFolderMacros(L"<Desktop>"), L"<Desktop>");
  EXPECT_EQ(ExpandFolderMacros(L"<abc>\\<desktop>"), L"<abc>\\<desktop>");
  EXPECT_EQ(ExpandFolderMacros(L"<desktop"), L"<desktop");
  EXPECT_EQ(ExpandFolderMacros(L""), L"");
}

TEST(ExpandFolderMacros, EnvironmentVariables) {
  const std::wstring profile = Variable(L"USERPROFILE");
  ASSERT_FALSE(profile.empty());
  EXPECT_EQ(ExpandFolderMacros(L"%USERPROFILE%\\x"), profile + L"\\x");
  EXPECT_EQ(ExpandFolderMacros(L"%TARVEL_NOT_SET%"), L"%TARVEL_NOT_SET%");
}

TEST(ExpandFolderMacros, ProgramFiles) {
  const ScopedVariable programs(L"ProgramW6432", L"C:\\Program Files");
  EXPECT_EQ(ExpandFolderMacros(L"<prg>\\x"), L"C:\\Program Files\\x");
  EXPECT_EQ(ExpandFolderMacros(L"<prg32>"), Folder(CSIDL_PROGRAM_FILESX86));
}

TEST(ExpandFolderMacros, EndsWhenATokenKeepsComingBack) {
  const ScopedVariable programs(L"ProgramW6432", L"<prg>");
  EXPECT_EQ(ExpandFolderMacros(L"<prg>"), L"");
}

TEST(ExpandFolderMacros, ATextBeyondTheBufferGivesNothing) {
  const ScopedVariable longValue(L"TARVEL_LONG", std::wstring(300, L'a'));
  EXPECT_EQ(ExpandFolderMacros(L"%TARVEL_LONG%"), L"");
  const std::wstring fits = L"C:\\" + std::wstring(kEnvironmentBufferSize - 4, L'b');
  EXPECT_EQ(ExpandFolderMacros(fits), fits);
  EXPECT_EQ(ExpandFolderMacros(fits + L"c"), L"");
}

TEST(ExpandFolderMacros, ShortNamesGetTheirLongForm) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"tarvel long folder name";
  CreateDirectoryW(folder.c_str(), nullptr);
  wchar_t shortForm[MAX_PATH] = {};
  const DWORD length = GetShortPathNameW(folder.c_str(), shortForm, MAX_PATH);
  if (length > 0 && std::wstring(shortForm).find(L'~') != std::wstring::npos) {
    EXPECT_EQ(ExpandFolderMacros(shortForm), LongPathName(shortForm));
    EXPECT_EQ(ExpandFolderMacros(shortForm).find(L'~'), std::wstring::npos);
  }
  RemoveDirectoryW(folder.c_str());
  EXPECT_EQ(ExpandFolderMacros(L"C:\\NOSUCH~1\\x"), L"C:\\NOSUCH~1\\x");
}

}  // namespace
