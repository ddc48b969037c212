#pragma once
// The desktop side of the extraction tests: what is in a folder, and whether
// a folder is a real one, seen with the test process's Win32 calls (the same
// Wine prefix as the program under test).
#include <windows.h>

#include <set>
#include <string>

namespace extract {

// Up to and including the backslash before the last name of a folder path.
std::wstring ParentFolder(const std::wstring& folder);
// A real folder: neither it nor a folder above it is a link.
bool IsPlainFolder(const std::wstring& folder);
// Names directly in a folder.
std::set<std::wstring> Entries(const std::wstring& folder);
// Every file and folder below a folder, relative to it; folders end in '\'.
std::set<std::wstring> Tree(const std::wstring& folder);
// For a window the program under test had the shell open.
void EndProcess(DWORD processId);

}  // namespace extract
