#pragma once
// The run mode depends only on how many arguments follow the program's path.
#include <string>

// Arguments are separated by blanks (every character up to U+0020); double
// quotes group blanks into an argument and are dropped; a pair of quotes with
// nothing between them, where an argument would begin, is a blank.
int CountArguments(const std::wstring& commandLine);
