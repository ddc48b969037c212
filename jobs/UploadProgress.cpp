#include "jobs/UploadProgress.h"

#include <windows.h>

#include "bridge/UnitAdb.h"
#include "jobs/qvThread.h"
#include "support/qvFiles.h"
#include "support/qvFolderListing.h"
#include "support/qvPaths.h"

UploadProgress::UploadProgress(TThread* worker, TStatusWindow* window, const UploadSize& size)
    : worker_(worker), window_(window), meter_(size.total()), treeFiles_(size.treeFiles) {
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
