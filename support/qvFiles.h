#pragma once
#include <string>
#include <vector>

std::vector<std::wstring> ListFiles(const std::wstring& folder, const std::wstring& mask);
// The same; complete is false when the listing failed for any reason but
// "nothing there", or stopped early: files may then be missing from it.
std::vector<std::wstring> ListFiles(const std::wstring& folder, const std::wstring& mask, bool& complete);
// The same for folders (links to folders included).
std::vector<std::wstring> ListFolders(const std::wstring& folder, const std::wstring& mask);
bool ShellCopy(const std::wstring& source, const std::wstring& target);
int ShellOpenFile(const std::wstring& path);
int ShellOpen(const std::wstring& pathOrAddress);
int SaveTextFile(const std::wstring& text, const std::wstring& path);
std::wstring LongPathName(const std::wstring& path);

// The folder of the running executable, with its trailing backslash.
std::wstring PackageFolder();
bool FileExists(const std::wstring& path);    // a file, not a folder
bool FolderExists(const std::wstring& path);  // a folder (a link to one counts)
// Creates the folder and every missing parent; true when it exists afterwards.
bool ForceFolders(const std::wstring& path);
