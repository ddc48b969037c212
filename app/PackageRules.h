#pragma once
// The rules on the package description's names; they need no Windows.
#include <string>

// The OBB id that says the game has no OBB folder.
inline constexpr wchar_t kNoObbFolderId[] = L"-1";
inline bool IsNoObbMarker(const std::wstring& obbId) { return obbId == kNoObbFolderId; }

// An id the jobs accept: the marker, or a folder path that stays inside
// /sdcard/Android/obb/ (no "..", not rooted). Empty is refused.
bool IsUsableObbId(const std::wstring& obbId);

// The APK's full path for the decoded name, or "" when the name would leave
// the package folder (absolute, a drive, "..") or is empty.
std::wstring PackageApkPath(const std::wstring& packageFolder, const std::wstring& apkName);
