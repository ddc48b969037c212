#include "jobs/UploadSize.h"

#include <windows.h>

#include "support/qvFiles.h"
#include "support/qvFolderListing.h"
#include "support/qvPaths.h"

long long LocalFileBytes(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!GetFileAttributesExW(FileSystemPath(path).c_str(), GetFileExInfoStandard, &data)) return 0;
  return static_cast<long long>((static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

long long UploadBytes(bool withObb) {
  long long bytes = 0;
  const std::wstring package = PackageFolder();
  if (withObb) {
    for (const auto& path : ListFiles(package, L"*.obb")) bytes += LocalFileBytes(path);
  }
  const std::wstring top = package + L"sdcard\\";
  if (FolderExists(package + L"sdcard")) {
    WalkFolder(top, nullptr, [&bytes, &top](const std::wstring& relative) { bytes += LocalFileBytes(top + relative); });
  }
  return bytes;
}
