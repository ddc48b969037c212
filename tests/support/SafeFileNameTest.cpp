#include <gtest/gtest.h>

#include "support/qvFiles.h"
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
      {L"aux.tar.gz", L"aux.tar.gz"},
      {L"prn", L"prn-1"},
      {L"Prn.log", L"Prn-1.log"},
      {L"aux", L"aux-1"},
      {L"com1", L"com1-1"},
      {L"COM2.ini", L"COM2-1.ini"},
      {L"com3", L"com3"},
      {L"lpt1", L"lpt1"},
      {L"a:b?", L"a：b？"},
      {L"<游戏>", L"《游戏》"},
      {L"\\/*|\"", L"新建文件"},
      {L"", L"新建文件"},
      {L"游戏 v1.0.", L"游戏 v1.0."},  // blanks and end dots stay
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
      {std::wstring(L"..\0x", 4), L"新建文件"},  // Windows stops at the NUL
      {L"a..", L"a.."},
  });
}

TEST(SafeFileName, ReservedFormsCarryNoSeparators) {
  ExpectAll({
      {L"con./../../evil", L"con.....evil"},
      {L"nul.\\x", L"nul-1.x"},
      {L"aux|com1", L"auxcom1"},
      {L"co|n", L"con-1"},  // the replaced name is what gets tested
  });
}

}  // namespace
