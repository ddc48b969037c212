// The extraction button: copies the game out of the package folder into a
// desktop folder named after it (DesktopExtraction), for users who move the
// files to the phone by hand, and offers to open that folder. Runs wholly on
// the UI thread and never runs adb.
#include "app/UnitMainApk.h"

#include <windows.h>

#include "app/DesktopExtraction.h"
#include "platform/Application.h"
#include "support/qvFiles.h"

void TfrmMainApk::btnSetupToDeskClick(TObject* /*Sender*/) {
  const DesktopExtraction extraction = ExtractToDesktop();
  if (!extraction.folderMade) {
    Application.ShowMessage(L"提取失败,无法在桌面创建目录。", MB_OK | MB_ICONWARNING);
    return;
  }
  // The question only says that all went well when it did.
  const int answer =
      extraction.complete
          ? Application.ShowMessage(L"提取完成,是否要打开目录查看？", MB_OKCANCEL | MB_ICONINFORMATION)
          : Application.ShowMessage(L"部分文件提取失败,是否要打开目录查看？", MB_OKCANCEL | MB_ICONWARNING);
  if (answer == IDOK) {
    ShellOpenFile(extraction.folder + L"\\");
  }
}
