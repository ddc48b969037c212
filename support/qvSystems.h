#pragma once
#include <string>

// %NAME% variables and folder tokens such as "<desktop>". The empty text when
// the path cannot be made whole (see ExpandFolderMacrosWith): callers treat
// it as "no folder".
std::wstring ExpandFolderMacros(const std::wstring& pattern);
