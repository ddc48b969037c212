#pragma once
// Rules on file names that need no file system.
#include <string>

// One name inside its parent folder: never empty, never only dots and blanks,
// no separator and no NUL; a name that Windows reads as a device (CON, PRN,
// AUX, NUL, COM1-COM9, LPT1-LPT9, in any case, with any extension) gets "-1"
// after its device part.
std::wstring SafeFileName(const std::wstring& name);
