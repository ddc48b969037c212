#pragma once
// Started from inside an archive: an archive window (WinRAR, 7-Zip, the
// Explorer's zip view) unpacks only the program, into a folder below the
// user's temporary folder, so nothing of its package is beside it.
#include <string>

// True when the package folder holds no Main_gamex.ini and lies below the
// user's temporary folder (by its long or short name).
bool StartedInsideArchive();

// What the user is told then, before any window; the program ends after it.
inline constexpr wchar_t kUnpackWholePackage[] = L"请先将整个游戏包解压到一个文件夹，再运行其中的程序。";
