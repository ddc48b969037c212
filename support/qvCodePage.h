#pragma once
// The system ANSI code page (936 on a Simplified Chinese Windows). The native
// build, which has none, maps bytes to U+0000..U+00FF and back.
#include <string>

std::string WideToAnsi(const std::wstring& text);
std::wstring AnsiToWide(const char* bytes, int count);
