#pragma once
// The system ANSI code page (936 on a Simplified Chinese Windows) and the
// other code pages a text may come in. The native build, which has none,
// maps bytes to U+0000..U+00FF and back.
#include <optional>
#include <string>

inline constexpr unsigned kCodePageGbk = 936;
inline constexpr unsigned kCodePageUtf8 = 65001;

std::string WideToAnsi(const std::wstring& text);
std::wstring AnsiToWide(const char* bytes, int count);

// The system's ANSI and OEM code pages (the native build: 28591, Latin-1).
unsigned AnsiCodePage();
unsigned OemCodePage();
// Bytes through any code page, by count as AnsiToWide; what the code page
// cannot read becomes its replacement character, never a failure.
std::wstring CodePageToWide(unsigned codePage, const std::string& bytes);
// The text in the ANSI code page only when every character has bytes of its
// own there: nothing when one would become the default character or a
// look-alike ("best fit").
std::optional<std::string> WideToAnsiExact(const std::wstring& text);
