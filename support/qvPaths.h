#pragma once
// Pure path rules (no file system access).
#include <string>
#include <string_view>
#include <vector>

// Up to and including the last '\' or ':'; "" when there is neither.
std::wstring ExtractFilePath(const std::wstring& path);
// What follows ExtractFilePath.
std::wstring ExtractFileName(const std::wstring& path);
// From the last '.' after the last '\' or ':' to the end; "" when none.
std::wstring ExtractFileExt(const std::wstring& path);
// The path with every '/' made '\', as Windows reads it.
std::wstring WithBackslashes(const std::wstring& path);

// A name made only of dots and blanks, the empty name included: Windows drops
// trailing dots and blanks, so ". ." or ".. " would name "." or "..".
bool IsOnlyDotsAndBlanks(std::wstring_view name);

// True for a relative path that stays below its base folder: not empty, no
// drive, not rooted, no "." or ".." component ('\' and '/' both separate).
// Also refused: any ':' (drive or stream), a NUL, and any component that
// IsOnlyDotsAndBlanks.
bool IsContainedRelativePath(const std::wstring& path);

// Whether a name matches a listing pattern: '*' stands for any run of
// characters (none too), '?' for one; the letters A to Z match either case
// (the program's patterns are ASCII), any other character only itself.
// Only the long name is to be tested: FindFirstFile also matches the pattern
// against the 8.3 short name, so "*.obb" lists "main.obb_old" (MAIN~1.OBB).
bool MatchesNamePattern(std::wstring_view name, std::wstring_view pattern);

// Whether path names folder or lies below it, '/' read as '\': compared
// without regard to the case of A to Z, trailing backslashes of either and
// the "\\?\" prefix passed over, so "C:\Temp2" is not in "C:\Temp" but
// "c:\temp\x\" is. Short (8.3) and long forms of one name are not told the
// same here: the caller compares each form it has.
bool IsInsideFolder(std::wstring_view path, std::wstring_view folder);
// Whether any form of a path (as given, long, short) is inside any form of
// the temporary folder. A drive's root as the temporary folder is passed
// over: it would take in the whole drive.
bool LiesInTemporaryFolder(const std::vector<std::wstring>& pathForms, const std::vector<std::wstring>& tempForms);

// Windows' classic path limit for a folder (MAX_PATH less room for an 8.3
// name in it); a path this long or longer needs the extended-length form.
constexpr size_t kClassicPathLimit = 248;

// The path for the program's own file calls: a full path of kClassicPathLimit
// characters or more in its extended-length form ("\\?\C:\..." or
// "\\?\UNC\server\share\..."), with '/' made '\'; any other path unchanged.
std::wstring FileSystemPath(const std::wstring& path);
