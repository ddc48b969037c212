#pragma once
// The package description Main_gamex.ini beside the program: which game the
// package folder holds. Every read opens the file anew, so it sees the file as
// it is on disk at that moment; the one write, the OBB id, is on disk when it
// returns. The rules on its names are in PackageRules.h.
#include <optional>
#include <string>

std::wstring PackageDescriptionPath();

// Both names decoded through the one code page that their bytes were made in
// (PackageCodePage.h): the game's name, nothing when AppName/Name is empty or
// missing; the APK's name (Main/Name) relative to the package folder.
struct PackageNames {
  std::optional<std::wstring> gameName;
  std::wstring apkName;
};
PackageNames ReadPackageNames();
std::optional<std::wstring> ReadGameName();
std::wstring ReadApkName();
// Main/obbId as stored; "" when it is not set.
std::wstring ReadObbId();
// Stores the id exactly as given; false when the file could not be written.
bool WriteObbId(const std::wstring& obbId);
