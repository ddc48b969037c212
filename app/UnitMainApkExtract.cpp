// The extraction button: copies the game out of the package folder into a
// desktop folder named after it, with a numbered instruction text, for users
// who move the files to the phone by hand. Runs wholly on the UI thread and
// never runs adb.
#include "app/UnitMainApk.h"

#include <algorithm>
#include <string>
#include <vector>

#include <windows.h>

#include "app/ExtractInstructions.h"
#include "app/PackageDescription.h"
#include "app/PackageRules.h"
#include "platform/Application.h"
#include "support/qvFileNames.h"
#include "support/qvFiles.h"
#include "support/qvFolderListing.h"
#include "support/qvPaths.h"
#include "support/qvSystems.h"

namespace {

// The package's sdcard folder into the target folder as "sdcard". An ordinary
// tree goes by one shell copy; one with links (which must not be followed),
// folders that cannot be listed, or paths the shell cannot take (beyond the
// classic limit) is copied file by file, without the links. False when any
// part of it did not arrive.
bool ExtractSdcard(const std::wstring& sdcard, const std::wstring& target) {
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

}  // namespace

void TfrmMainApk::btnSetupToDeskClick(TObject* /*Sender*/) {
  const std::wstring package = PackageFolder();

  // Without a whole desktop path the folder would land relative to wherever
  // the process happens to be; without the folder nothing can be copied.
  // SafeFileName gives one plain name, so the folder stays inside the desktop.
  const std::wstring desktop = ExpandFolderMacros(L"<desktop>\\");
  const std::wstring target = desktop + SafeFileName(ReadGameName().value_or(std::wstring()));
  if (package.empty() || desktop.empty() || desktop.back() != L'\\' || !ForceFolders(target)) {
    Application.ShowMessage(L"提取失败,无法在桌面创建目录。", MB_OK | MB_ICONWARNING);
    return;
  }
  // Every step runs even after a failure, so the user gets whatever could be
  // copied; the final question only says that all went well when it did.
  bool complete = ForceFolders(target + L"\\obb");

  // A listing that failed or stopped early may have left out OBB files.
  bool listed = false;
  const std::vector<std::wstring> obbFiles = ListFiles(package, L"*.obb", listed);
  complete = listed && complete;
  const std::wstring obbId = ReadObbId();
  for (const std::wstring& obbFile : obbFiles) {
    // A linked OBB would bring a file from elsewhere on this PC: not copied.
    complete = !IsLink(obbFile) && ShellCopy(obbFile, target + L"\\obb\\") && complete;
  }

  // A name that leaves the package folder (absolute, a drive, "..") counts as
  // a missing APK: a hostile package must not copy other files of this PC.
  const std::wstring apkName = ReadApkName();
  const std::wstring apkPath = PackageApkPath(package, apkName);
  if (!apkPath.empty() && FileExists(apkPath)) {
    // Also no folder on its way may be a link to elsewhere.
    complete = !IsLinkBelow(package, apkName) && ShellCopy(apkPath, target + L"\\") && complete;
  }

  const std::wstring sdcard = package + L"sdcard";
  // Only a folder that is not there has nothing to copy.
  const PathState sdcardState = StateOfPath(sdcard);
  complete = sdcardState != PathState::Unreadable && complete;
  const bool hasSdcardFolder = sdcardState == PathState::Folder;
  if (hasSdcardFolder) {
    complete = ExtractSdcard(sdcard, target) && complete;
  }

  // The APK is named as its copy is: Windows separates at '/' as well.
  const std::wstring text =
      ExtractInstructions(ExtractFileName(WithBackslashes(apkName)), hasSdcardFolder, !obbFiles.empty(), obbId);
  complete = SaveTextFile(text, target + L"\\使用说明.txt") == 1 && complete;

  const int answer =
      complete ? Application.ShowMessage(L"提取完成,是否要打开目录查看？", MB_OKCANCEL | MB_ICONINFORMATION)
               : Application.ShowMessage(L"部分文件提取失败,是否要打开目录查看？", MB_OKCANCEL | MB_ICONWARNING);
  if (answer == IDOK) {
    ShellOpenFile(target + L"\\");
  }
}
