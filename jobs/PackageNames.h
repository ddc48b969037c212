#pragma once
// Which names from the package description the jobs may use on a device or
// in the package folder.
#include <string>

// "-1": the game has no OBB folder.
inline bool IsNoObbMarker(const std::wstring& obbId) { return obbId == L"-1"; }

// An id the jobs accept: the marker, or a folder path that stays inside
// /sdcard/Android/obb/ (no "..", not rooted). Empty is refused.
bool IsUsableObbId(const std::wstring& obbId);

// The APK's full path for the decoded name, or "" when the name would leave
// the package folder (absolute, a drive, "..") or is empty.
std::wstring PackageApkPath(const std::wstring& packageFolder, const std::wstring& apkName);
