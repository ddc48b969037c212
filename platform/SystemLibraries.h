#pragma once
// DLLs come from the system folder only: a package folder or a current folder
// may hold a planted one of the same name.
#include <windows.h>

// For the rest of the process: the system folder alone for every later load
// (SetDefaultDllDirectories where the system has it, looked up at run time:
// Windows 7 lacks it without KB2533623), and never the current folder.
void RestrictDllSearch();

// Loads a system DLL by name (L"shcore.dll") from the system folder; null when
// it is not there. It stays loaded for the process.
HMODULE LoadSystemLibrary(const wchar_t* name);
