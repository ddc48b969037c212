#include "app/ArgumentCount.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const wchar_t* commandLine;
  int count;
};

// The program's path comes first, as GetCommandLineW gives it.
const Case kCases[] = {
    {L"", 0},
    {L"Tarvel.exe", 0},
    {L"\"C:\\Games\\My Game\\Tarvel.exe\"", 0},
    {L"\"C:\\Games\\My Game\\Tarvel.exe\"   ", 0},
    {L"\"C:\\Games\\My Game\\Tarvel.exe\" x", 1},
    {L"Tarvel.exe auto", 1},
    {L"Tarvel.exe\tauto", 1},
    {L"Tarvel.exe a b  c", 3},
    // Quotes group blanks and are dropped.
    {L"Tarvel.exe \"a b\"", 1},
    {L"Tarvel.exe \"a b\" c", 2},
    {L"Tarvel.exe a\"b c\"d", 1},
    {L"Tarvel.exe \" \"", 1},
    // An empty pair of quotes is a blank, not an argument.
    {L"Tarvel.exe \"\"", 0},
    {L"Tarvel.exe \"\" \"\"", 0},
    {L"Tarvel.exe \"\"\"\"", 0},
    {L"Tarvel.exe \"\" x", 1},
    {L"Tarvel.exe x \"\"", 1},
    {L"Tarvel.exe \"\"x", 1},
    {L"Tarvel.exe x\"\"", 1},
    // An unclosed quote runs to the end.
    {L"Tarvel.exe \"a b", 1},
    {L"\"C:\\My Games\\Tarvel.exe", 0},
    // Any text counts; nothing in it is read.
    {L"Tarvel.exe -h", 1},
    {L"Tarvel.exe 中文", 1},
};

TEST(ArgumentCount, FollowsTheBlankAndQuoteRules) {
  for (const Case& c : kCases) {
    EXPECT_EQ(CountArguments(c.commandLine), c.count)
        << "command line: [" << testing::PrintToString(std::wstring(c.commandLine)) << "]";
  }
}

}  // namespace
