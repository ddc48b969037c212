#include "jobs/UploadSize.h"

#include <windows.h>

#include "bridge/UnitAdb.h"
#include "support/qvFiles.h"
#include "support/qvFolderListing.h"
#include "support/qvPaths.h"

UploadSize MeasureUpload(const std::wstring& packageFolder, const std::wstring& apkPath, bool withObbFiles) {
  UploadSize size;
  if (!apkPath.empty()) size.apkBytes = LocalFileSize(apkPath);
  if (withObbFiles) {
    for (const auto& path : ListFiles(packageFolder, L"*.obb")) size.dataBytes += LocalFileSize(path);
  }
  const std::wstring top = packageFolder + L"sdcard";
  if (FolderExists(top) && !IsLink(top)) {
    const FileTreeSize tree = MeasureFiles(top + L"\\");
    size.treeFiles = tree.files;
    size.dataBytes += tree.bytes;
  }
  return size;
}
