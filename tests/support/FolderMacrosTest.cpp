// The token rules of the folder macros over a made-up system.
#include <gtest/gtest.h>

#include "support/qvString.h"
#include "tests/support/FakeFolderMacroHost.h"

namespace {

// The made-up system of these tests.
class FakeHost : public FakeFolderMacroHost {
 public:
  FakeHost() {
    variables = {
        {L"USERPROFILE", L"C:\\Users\\u"},
        {L"ProgramW6432", L"C:\\Program Files"},
    };
    folders = {
        {0x00, L"C:\\Users\\u\\Desktop"},          {0x05, L"C:\\Users\\u\\Documents"},
        {0x1A, L"C:\\Users\\u\\AppData\\Roaming"}, {0x26, L"C:\\Program Files"},
        {0x2A, L"C:\\Program Files (x86)"},        {0x25, L"C:\\windows\\system32"},
        {0x13, L"C:\\Users\\u\\NetHood\\"},        {0x14, L"C:\\"},
    };
    longNames = {{L"C:\\PROGRA~1", L"C:\\Program Files"}};
    programFolder = L"D:\\pkg\\";
  }
};

struct Case {
  std::wstring pattern;
  std::wstring result;
};

void ExpectAll(const FakeHost& host, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(ExpandFolderMacrosWith(c.pattern, host), c.result) << WideToUtf8(c.pattern);
  }
}

TEST(FolderMacros, ExpandsKnownTokensOnePerPass) {
  FakeHost host;
  ExpectAll(host, {
                      {L"", L""},
                      {L"<desktop>\\", L"C:\\Users\\u\\Desktop\\"},
                      {L"<app>\\x", L"D:\\pkg\\\\x"},
                      {L"<desktop>\\<desktop>", L"C:\\Users\\u\\Desktop\\C:\\Users\\u\\Desktop"},
                      {L"<5>", L"C:\\Users\\u\\Documents"},
                      {L"<personal>", L"C:\\Users\\u\\Documents"},
                      {L"<0x1A>", L"C:\\Users\\u\\AppData\\Roaming"},
                      {L"<$1a>", L"C:\\Users\\u\\AppData\\Roaming"},
                      {L"< 26>", L"C:\\Users\\u\\AppData\\Roaming"},
                      {L"<appdata>", L"C:\\Users\\u\\AppData\\Roaming"},
                      {L"<system>", L"C:\\windows\\system32"},
                      {L"<nethood>|", L"C:\\Users\\u\\NetHood|"},  // no trailing backslash...
                      {L"<fonts>|", L"C:\\|"},                     // ...unless the folder is a root
                      {L"%USERPROFILE%\\x", L"C:\\Users\\u\\x"},
                      {L"%NOT_SET%\\<desktop>", L"%NOT_SET%\\C:\\Users\\u\\Desktop"},
                      {L"a>b<desktop>", L"a>bC:\\Users\\u\\Desktop"},    // a '>' before the first '<' plays no part
                      {L"<desktop><<5>", L"C:\\Users\\u\\Desktop<<5>"},  // the second token is "<<5>": foreign
                  });
}

// Each named token gives the folder of its own special-folder id.
TEST(FolderMacros, EveryNamedTokenHasItsOwnFolderId) {
  const Case ids[] = {
      {L"<personal>", L"5"},         {L"<desktop>", L"0"},      {L"<system>", L"37"},     {L"<system32>", L"41"},
      {L"<allusersdesktop>", L"25"}, {L"<userdesktop>", L"16"}, {L"<nethood>", L"19"},    {L"<programs>", L"2"},
      {L"<startup>", L"7"},          {L"<fonts>", L"20"},       {L"<allappdata>", L"35"}, {L"<appdata>", L"26"},
      {L"<localappdata>", L"28"},    {L"<alldoc>", L"46"},
  };
  FakeHost host;
  host.folders.clear();
  for (int id = 0; id < 64; ++id) host.folders[id] = L"C:\\folder" + std::to_wstring(id);
  for (const Case& c : ids) {
    EXPECT_EQ(ExpandFolderMacrosWith(c.pattern, host), L"C:\\folder" + c.result) << WideToUtf8(c.pattern);
  }
  host.version = 5;
  EXPECT_EQ(ExpandFolderMacrosWith(L"<prg>", host), L"C:\\folder38");
  EXPECT_EQ(ExpandFolderMacrosWith(L"<prg32>", host), L"C:\\folder38");
  host.version = 6;
  EXPECT_EQ(ExpandFolderMacrosWith(L"<prg32>", host), L"C:\\folder42");
}

TEST(FolderMacros, ForeignAndWrongCaseTokensStopTheExpansion) {
  FakeHost host;
  ExpectAll(host, {
                      {L"<Desktop>", L"<Desktop>"},
                      {L"<abc>\\<desktop>", L"<abc>\\<desktop>"},
                      {L"<>", L"<>"},
                      {L"<26 >", L"<26 >"},
                      {L"<desktop", L"<desktop"},
                      {L"%USERPROFILE%\\<desktop", L"C:\\Users\\u\\<desktop"},
                      {L"<desktop>\\<Desktop>\\<desktop>", L"C:\\Users\\u\\Desktop\\<Desktop>\\<desktop>"},
                  });
}

TEST(FolderMacros, ProgramFilesByWindowsVersion) {
  FakeHost host;
  host.version = 5;
  ExpectAll(host, {{L"<prg>", L"C:\\Program Files"}, {L"<prg32>", L"C:\\Program Files"}});
  host.version = 6;
  ExpectAll(host, {{L"<prg>\\x", L"C:\\Program Files\\x"}, {L"<prg32>", L"C:\\Program Files (x86)"}});
  host.variables.erase(L"ProgramW6432");
  ExpectAll(host, {{L"<prg>", L"%ProgramW6432%"}});
}

TEST(FolderMacros, AFolderTheSystemCannotGiveGivesNothing) {
  FakeHost host;
  // Not "\x": a path on the current drive's root must not pass for the folder.
  ExpectAll(host, {{L"<99>\\x", L""}, {L"<-1>", L""}, {L"<desktop>\\<99>", L""}});
}

TEST(FolderMacros, ShortNamesGetTheirLongForm) {
  FakeHost host;
  host.variables[L"PF"] = L"C:\\PROGRA~1";
  ExpectAll(host, {{L"%PF%", L"C:\\Program Files"}, {L"C:\\UNKNOW~1", L"C:\\UNKNOW~1"}});
}

TEST(FolderMacros, ATokenThatKeepsComingBackEnds) {
  FakeHost host;
  host.version = 6;
  host.variables[L"ProgramW6432"] = L"<prg>";
  EXPECT_EQ(ExpandFolderMacrosWith(L"<prg>", host), L"");
  EXPECT_LE(host.expansions, kMaxMacroReplacements + 1);

  // A token that comes back once is expanded like any other.
  host.variables[L"ProgramW6432"] = L"<desktop>";
  EXPECT_EQ(ExpandFolderMacrosWith(L"<prg>", host), L"C:\\Users\\u\\Desktop");
}

TEST(FolderMacros, ATextBeyondTheBufferIsNeverCut) {
  FakeHost host;
  const std::wstring fits(kEnvironmentBufferSize - 1, L'a');
  const std::wstring tooLong(kEnvironmentBufferSize, L'a');
  EXPECT_EQ(ExpandFolderMacrosWith(fits, host), fits);
  EXPECT_EQ(ExpandFolderMacrosWith(tooLong, host), L"");

  host.variables[L"LONG"] = std::wstring(250, L'b');
  EXPECT_EQ(ExpandFolderMacrosWith(L"%LONG%", host), std::wstring(250, L'b'));
  EXPECT_EQ(ExpandFolderMacrosWith(L"C:\\0123456789\\%LONG%", host), L"");

  // The second expansion of "<prg>" has the same limit.
  host.version = 6;
  host.variables[L"ProgramW6432"] = std::wstring(200, L'p');
  EXPECT_EQ(ExpandFolderMacrosWith(L"<prg>\\" + std::wstring(50, L'x'), host),
            std::wstring(200, L'p') + L"\\" + std::wstring(50, L'x'));
  EXPECT_EQ(ExpandFolderMacrosWith(L"<prg>\\" + std::wstring(60, L'x'), host), L"");
}

}  // namespace
