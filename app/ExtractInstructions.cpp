#include "app/ExtractInstructions.h"

std::wstring ExtractInstructions(const std::wstring& apkFileName, bool hasSdcardFolder, bool hasObbFiles,
                                 const std::wstring& obbId) {
  int n = 1;
  std::wstring text = L"1、先安装目录下的" + apkFileName + L"文件到手机.";
  // The sdcard line comes before the OBB line although the OBB files are copied first.
  if (hasSdcardFolder) {
    text += L"\r\n" + std::to_wstring(++n) + L"、把目录下的sdcard目录下的内容复制到手机sdcard目录下.";
  }
  if (hasObbFiles) {
    text +=
        L"\r\n" + std::to_wstring(++n) + L"、把obb目录下的文件复制到手机“/sdcard/Android/obb/" + obbId + L"/”目录下.";
  }
  text += L"\r\n" + std::to_wstring(++n) + L"、开始玩游戏吧";
  return text;
}
