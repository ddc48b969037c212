#pragma once
#include <string>

std::wstring ExpandFolderMacros(const std::wstring& pattern);
