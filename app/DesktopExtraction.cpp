#include "app/DesktopExtraction.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

#include "app/ExtractInstructions.h"
#include "app/PackageDescription.h"
#include "app/PackageRules.h"
#include "support/qvFileNames.h"
#include "support/qvFiles.h"
#include "support/qvFolderListing.h"
#include "support/qvPaths.h"
#include "support/qvSystems.h"

namespace {

// What the copies found, for the instruction text.
struct CopiedParts {
  bool hasObbFiles = false;
  bool hasSdcardFolder = false;
};

// The desktop folder named after the game, or "" when there is no whole
// desktop path (the folder would land relative to wherever the process happens
// to be). SafeFileName gives one plain name, so the folder stays inside the desktop.
std::wstring DesktopFolderForGame(const std::optional<std::wstring>& gameName) {
  const std::wstring desktop = ExpandFolderMacros(L"<desktop>\\");
  if (desktop.empty() || desktop.back() != L'\\') return std::wstring();
  return desktop + SafeFileName(gameName.value_or(std::wstring()));
}

// The package's OBB files into target\obb. A listing that failed or stopped
// early may have left out OBB files; a linked OBB would bring a file from
// elsewhere on this PC and is not copied.
bool CopyObbFiles(const std::wstring& package, const std::wstring& target, CopiedParts& parts) {
  bool complete = ForceFolders(target + L"\\obb");
  bool listed = false;
  const std::vector<std::wstring> obbFiles = ListFiles(package, L"*.obb", listed);
  complete = listed && complete;
  for (const std::wstring& obbFile : obbFiles) {
    complete = !IsLink(obbFile) && ShellCopy(obbFile, target + L"\\obb\\") && complete;
  }
  parts.hasObbFiles = !obbFiles.empty();
  return complete;
}

// The APK beside them. A name that leaves the package folder (absolute, a
// drive, "..") counts as a missing APK: a hostile package must not copy other
// files of this PC. Also no folder on its way may be a link to elsewhere.
bool CopyApk(const std::wstring& package, const std::wstring& target, const std::wstring& apkName) {
  const std::wstring apkPath = PackageApkPath(package, apkName);
  if (apkPath.empty() || !FileExists(apkPath)) return true;
  return !IsLinkBelow(package, apkName) && ShellCopy(apkPath, target + L"\\");
}

// The package's sdcard folder into the target folder as "sdcard". An ordinary
// tree goes by one shell copy; one with links (which must not be followed),
// folders that cannot be listed, or paths the shell cannot take (beyond the
// classic limit) is copied file by file, without the links.
bool CopySdcardTree(const std::wstring& sdcard, const std::wstring& target) {
  if (IsLink(sdcard)) return false;
  const std::wstring from = sdcard + L"\\";
  const std::wstring to = target + L"\\sdcard\\";
  size_t longest = 0;
  const auto measure = [&](const std::wstring& relative) { longest = std::max(longest, relative.size()); };
  const int skipped = WalkFolder(from, measure, measure);
  if (skipped == 0 && std::max(from.size(), to.size()) + longest < MAX_PATH) return ShellCopy(sdcard, target);

  bool complete = skipped == 0;
  const auto onFolder = [&](const std::wstring& relative) { complete = ForceFolders(to + relative) && complete; };
  const auto onFile = [&](const std::wstring& relative) {
    complete =
        CopyFileW(FileSystemPath(from + relative).c_str(), FileSystemPath(to + relative).c_str(), FALSE) && complete;
  };
  WalkFolder(from, onFolder, onFile);
  return complete;
}

// Only a folder that is not there has nothing to copy.
bool CopySdcard(const std::wstring& package, const std::wstring& target, CopiedParts& parts) {
  const std::wstring sdcard = package + L"sdcard";
  const PathState state = StateOfPath(sdcard);
  parts.hasSdcardFolder = state == PathState::Folder;
  if (state == PathState::Unreadable) return false;
  return !parts.hasSdcardFolder || CopySdcardTree(sdcard, target);
}

// The APK is named as its copy is: Windows separates at '/' as well.
bool WriteInstructions(const std::wstring& target, const std::wstring& apkName, const CopiedParts& parts,
                       const std::wstring& obbId) {
  const std::wstring text =
      ExtractInstructions(ExtractFileName(WithBackslashes(apkName)), parts.hasSdcardFolder, parts.hasObbFiles, obbId);
  return SaveTextFile(text, target + L"\\使用说明.txt") == 1;
}

}  // namespace

DesktopExtraction ExtractToDesktop() {
  DesktopExtraction extraction;
  const std::wstring package = PackageFolder();
  // Both names in one code page, chosen once.
  const PackageNames names = ReadPackageNames();
  extraction.folder = DesktopFolderForGame(names.gameName);
  if (package.empty() || extraction.folder.empty() || !ForceFolders(extraction.folder)) return extraction;
  extraction.folderMade = true;

  const std::wstring& target = extraction.folder;
  CopiedParts parts;
  bool complete = CopyObbFiles(package, target, parts);
  const std::wstring obbId = ReadObbId();
  complete = CopyApk(package, target, names.apkName) && complete;
  complete = CopySdcard(package, target, parts) && complete;
  complete = WriteInstructions(target, names.apkName, parts, obbId) && complete;
  extraction.complete = complete;
  return extraction;
}
