#include <gtest/gtest.h>

#include "support/qvFileNames.h"
#include "support/qvString.h"

namespace {

struct Case {
  std::wstring name;
  std::wstring result;
};

void ExpectAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(SafeFileName(c.name), c.result) << "\"" << WideToUtf8(c.name) << "\"";
  }
}

TEST(SafeFileName, ReservedNamesAndReplacedCharacters) {
  ExpectAll({
      {L"con", L"con-1"},
      {L"CON", L"CON-1"},
      {L"nul.txt", L"nul-1.txt"},
      {L"Aux.TXT", L"Aux-1.TXT"},
      {L"aux.tar.gz", L"aux-1.tar.gz"},  // Windows reads the name up to its first dot
      {L"prn", L"prn-1"},
      {L"Prn.log", L"Prn-1.log"},
      {L"aux", L"aux-1"},
      {L"com1", L"com1-1"},
      {L"COM2.ini", L"COM2-1.ini"},
      {L"a:b?", L"a：b？"},
      {L"<游戏>", L"《游戏》"},
      {L"\\/*|\"", L"新建文件"},
      {L"", L"新建文件"},
  });
}

// Windows refuses control characters in a name and drops dots and blanks at
// its end: the folder made must be the folder written into afterwards.
TEST(SafeFileName, NothingWindowsWouldChangeOrRefuse) {
  ExpectAll({
      {L"游戏 v1.0.", L"游戏 v1.0"},
      {L"游戏. . ", L"游戏"},
      {L"拼图 演示", L"拼图 演示"},  // blanks inside stay
      {L" 前面", L" 前面"},
      {L"a\tb\r\n", L"a b"},
      {std::wstring(L"a\0b", 3), L"a b"},
      {L"\x01\x1F", L"新建文件"},
      {L"x\x7F", L"x\x7F"},  // DEL is no control character to Windows' names
      {L"prn ", L"prn-1"},
      {L"con.", L"con-1"},
      {L"nul\t", L"nul-1"},
      {L"COM0", L"COM0"},
      {L"lpt0.txt", L"lpt0.txt"},
  });
}

// Every name Windows opens as a device instead of a file, in any case and
// with any extension, blanks before the dot included.
TEST(SafeFileName, EveryDeviceNameGetsItsOwnForm) {
  std::vector<Case> cases;
  for (const wchar_t* prefix : {L"COM", L"lpt", L"Com"}) {
    for (const wchar_t digit : std::wstring(L"123456789\u00B9\u00B2\u00B3")) {
      const std::wstring name = prefix + std::wstring(1, digit);
      cases.push_back({name, name + L"-1"});
      cases.push_back({name + L".obb", name + L"-1.obb"});
    }
  }
  ExpectAll(cases);
  ExpectAll({
      {L"NuL", L"NuL-1"},
      {L"cOn.tar.gz", L"cOn-1.tar.gz"},
      {L"aux .txt", L"aux-1 .txt"},
      {L"com0", L"com0"},
      {L"com10", L"com10"},
      {L"lpt", L"lpt"},
      {L"console", L"console"},
      {L"nul1.txt", L"nul1.txt"},
      {L"游戏.con", L"游戏.con"},
      {L"a.aux.txt", L"a.aux.txt"},
  });
}

TEST(SafeFileName, NeverNamesTheParentOrAFolderAbove) {
  ExpectAll({
      {L".", L"新建文件"},
      {L"..", L"新建文件"},
      {L"...", L"新建文件"},
      {L"  ", L"新建文件"},
      {L". .", L"新建文件"},
      {L"\\..", L"新建文件"},
      {L"./..", L"新建文件"},
      {std::wstring(L"..\0", 3), L"新建文件"},
      {L".\t.", L"新建文件"},
      {L"a..", L"a"},
  });
}

TEST(SafeFileName, ReservedFormsCarryNoSeparators) {
  ExpectAll({
      {L"con./../../evil", L"con-1.....evil"},
      {L"nul.\\x", L"nul-1.x"},
      {L"aux|com1", L"auxcom1"},
      {L"co|n", L"con-1"},  // the replaced name is what gets tested
  });
}

}  // namespace
