#include "jobs/UploadProgress.h"

#include <windows.h>

#include "bridge/UnitAdb.h"
#include "jobs/qvThread.h"
#include "support/qvFiles.h"
#include "support/qvFolderListing.h"
#include "support/qvPaths.h"

namespace {

uint64_t UploadBytes(const std::wstring& packageFolder, const std::wstring& apkPath, bool withObbFiles,
                     int& treeFiles) {
  uint64_t bytes = apkPath.empty() ? 0 : LocalFileSize(apkPath);
  if (withObbFiles) {
    for (const auto& path : ListFiles(packageFolder, L"*.obb")) bytes += LocalFileSize(path);
  }
  const std::wstring top = packageFolder + L"sdcard";
  // A linked sdcard folder is not uploaded, so not measured either.
  if (FolderExists(top) && !IsLink(top, GetFileAttributesW(FileSystemPath(top).c_str()))) {
    const FileTreeSize tree = MeasureFiles(top + L"\\");
    treeFiles = tree.files;
    bytes += tree.bytes;
  }
  return bytes;
}

}  // namespace

UploadProgress::UploadProgress(TThread* worker, TStatusWindow* window, const std::wstring& apkPath, bool withObbFiles,
                               const std::wstring& packageFolder)
    : worker_(worker), window_(window) {
  meter_ = UploadMeter(
      UploadBytes(packageFolder.empty() ? PackageFolder() : packageFolder, apkPath, withObbFiles, treeFiles_));
  Redraw(TJobProgress::Running, true);
}

void UploadProgress::BeginFile(const std::wstring& path) { meter_.BeginFile(LocalFileSize(path)); }

void UploadProgress::FilePercent(int percent) {
  meter_.FilePercent(percent);
  Redraw(TJobProgress::Running, false);
}

void UploadProgress::EndFile(bool arrived) {
  meter_.EndFile(arrived);
  Redraw(TJobProgress::Running, false);
}

void UploadProgress::Finish(bool success) {
  meter_.Finish(success);
  Redraw(success ? TJobProgress::Running : TJobProgress::Failed, true);
}

void UploadProgress::Done() { Redraw(TJobProgress::Over, true); }

void UploadProgress::Redraw(TJobProgress state, bool always) {
  // The meter keeps the redraws few: at each whole percent, else every 100 ms.
  if (!meter_.TakeRedraw(GetTickCount64()) && !always) return;
  ShowProgress(worker_, window_, meter_.Position(), UploadMeter::kRange, state);
}
