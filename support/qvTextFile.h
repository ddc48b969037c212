#pragma once
// The bytes of a text file as SaveTextFile stores it: every line followed by
// CR LF (the last one too), up to the text's first NUL.
#include <functional>
#include <optional>
#include <string>

// The text in the ANSI code page, or nothing when a character would be lost.
using ExactAnsi = std::function<std::optional<std::string>(const std::wstring& text)>;

// In the system ANSI code page without a byte-order mark when it holds every
// character; otherwise, and on a UTF-8 system, UTF-8 with a byte-order mark,
// which Notepad reads as such on every Windows. An empty text gives no bytes.
std::string TextFileBytes(const std::wstring& text, unsigned ansiCodePage, const ExactAnsi& toAnsi);
