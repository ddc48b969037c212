// The extraction button: copies the game out of the package folder into a
// desktop folder named after it, with a numbered instruction text, for users
// who move the files to the phone by hand. Runs wholly on the UI thread and
// never runs adb.
#include "app/UnitMainApk.h"

#include <string>
#include <vector>

#include "app/ExtractInstructions.h"
#include "platform/Application.h"
#include "platform/IniFile.h"
#include "support/qvBase64.h"
#include "support/qvFiles.h"
#include "support/qvPaths.h"
#include "support/qvSystems.h"

namespace {

// The last component of a relative name; Windows separates at '/' as well,
// and the copy lands under this name.
std::wstring LastComponent(const std::wstring& name) {
  const size_t separator = name.find_last_of(L"\\/:");
  return separator == std::wstring::npos ? name : name.substr(separator + 1);
}

}  // namespace

void TfrmMainApk::btnSetupToDeskClick(TObject* /*Sender*/) {
  const std::wstring package = PackageFolder();
  TIniFile ini(package + L"Main_gamex.ini");

  // Without a whole desktop path the folder would land relative to wherever
  // the process happens to be; without the folder nothing can be copied.
  // SafeFileName gives one plain name, so the folder stays inside the desktop.
  const std::wstring desktop = ExpandFolderMacros(L"<desktop>\\");
  const std::wstring target =
      desktop + SafeFileName(Base64DecodeText(ini.ReadString(L"AppName", L"Name", L"")));
  if (package.empty() || desktop.empty() || desktop.back() != L'\\' || !ForceFolders(target)) {
    Application.ShowMessage(L"提取失败,无法在桌面创建目录。", MB_OK | MB_ICONWARNING);
    return;
  }
  // Every step runs even after a failure, so the user gets whatever could be
  // copied; the final question only says that all went well when it did.
  bool complete = ForceFolders(target + L"\\obb");

  const std::vector<std::wstring> obbFiles = ListFiles(package, L"*.obb");
  const std::wstring obbId = ini.ReadString(L"Main", L"obbId", L"");
  for (const std::wstring& obbFile : obbFiles) {
    complete = ShellCopy(obbFile, target + L"\\obb\\") && complete;
  }

  // A name that leaves the package folder (absolute, a drive, "..") counts as
  // a missing APK: a hostile package must not copy other files of this PC.
  const std::wstring apkName = Base64DecodeText(ini.ReadString(L"Main", L"Name", L""));
  const std::wstring apkPath = package + apkName;
  if (IsContainedRelativePath(apkName) && FileExists(apkPath)) {
    complete = ShellCopy(apkPath, target + L"\\") && complete;
  }

  const std::wstring sdcard = package + L"sdcard";
  const bool hasSdcardFolder = FolderExists(sdcard);
  if (hasSdcardFolder) {
    complete = ShellCopy(sdcard, target) && complete;   // the folder itself, so it arrives as "sdcard"
  }

  const std::wstring text = ExtractInstructions(LastComponent(apkName), hasSdcardFolder, !obbFiles.empty(), obbId);
  complete = SaveTextFile(text, target + L"\\使用说明.txt") == 1 && complete;

  const int answer = complete
      ? Application.ShowMessage(L"提取完成,是否要打开目录查看？", MB_OKCANCEL | MB_ICONINFORMATION)
      : Application.ShowMessage(L"部分文件提取失败,是否要打开目录查看？", MB_OKCANCEL | MB_ICONWARNING);
  if (answer == IDOK) {
    ShellOpenFile(target + L"\\");
  }
}
