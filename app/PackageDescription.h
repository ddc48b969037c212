#pragma once
// The package description Main_gamex.ini beside the program: which game the
// package folder holds. Every read opens the file anew, so it sees the file as
// it is on disk at that moment; the one write, the OBB id, is on disk when it
// returns. The rules on its names are in PackageRules.h.
#include <optional>
#include <string>

std::wstring PackageDescriptionPath();

// AppName/Name decoded; nothing when the key is empty or missing.
std::optional<std::wstring> ReadGameName();
// Main/Name decoded: the APK's name relative to the package folder.
std::wstring ReadApkName();
// Main/obbId as stored; "" when it is not set.
std::wstring ReadObbId();
// Stores the id exactly as given; false when the file could not be written.
bool WriteObbId(const std::wstring& obbId);
