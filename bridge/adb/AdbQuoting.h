#pragma once
// Quoting for the two interpreters between us and a device: the Microsoft
// argv rules of adb.exe's command line, and the device's sh.
#include <initializer_list>
#include <string>
#include <vector>

// One argument as it must appear in a Windows command line so that the C
// runtime (and CommandLineToArgvW) hands it back unchanged; a plain word
// stays as it is.
std::wstring QuoteArgument(const std::wstring& argument);
// The arguments quoted and joined with single blanks.
std::wstring JoinCommandLine(std::initializer_list<std::wstring> arguments);
std::wstring JoinCommandLine(const std::vector<std::wstring>& arguments);
// A text as one literal sh word: single quotes, each ' written as '\''.
std::wstring ShellQuote(const std::wstring& text);
