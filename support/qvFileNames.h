#pragma once
// Rules on file names that need no file system.
#include <string>

// One name inside its parent folder: never empty, never only dots and blanks,
// no separator, no control character (each becomes a blank) and no dot or
// blank at its end, which Windows would drop; a name that Windows reads as a device (CON, PRN,
// AUX, NUL, COM1-COM9, LPT1-LPT9, in any case, with any extension) gets "-1"
// after its device part.
std::wstring SafeFileName(const std::wstring& name);
