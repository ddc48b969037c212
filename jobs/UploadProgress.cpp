#include "jobs/UploadProgress.h"

#include <windows.h>

#include "bridge/UnitAdb.h"
#include "jobs/JobProgressView.h"

UploadProgress::UploadProgress(TStatusWindow* window, const UploadSize& size)
    : view_(window ? window->JobProgress() : nullptr), meter_(size.total()), treeFiles_(size.treeFiles) {
  if (view_) ticket_ = view_->Join(meter_.total());
}

UploadProgress::~UploadProgress() {
  // Unwinding already: nothing may escape from here.
  try {
    Done();
  } catch (...) {
  }
}

void UploadProgress::BeginFile(const std::wstring& path) { meter_.BeginFile(LocalFileSize(path)); }

void UploadProgress::FilePercent(int percent) {
  meter_.FilePercent(percent);
  Moved();
}

void UploadProgress::EndFile(bool arrived) {
  meter_.EndFile(arrived);
  Moved();
}

void UploadProgress::Moved() {
  // The meter keeps the reports few: at each whole percent, else every 100 ms.
  if (view_ && meter_.TakeRedraw(GetTickCount64())) view_->Move(ticket_, meter_.Bytes());
}

void UploadProgress::Finish(bool success) {
  if (finished_) return;
  finished_ = true;
  meter_.Finish(success);
  if (view_) {
    view_->Move(ticket_, meter_.Bytes());
    view_->Finish(ticket_, success);
  }
}

void UploadProgress::Done() {
  if (done_) return;
  Finish(false);  // only when the job never said how its upload ended
  done_ = true;
  if (view_) view_->End(ticket_);
}
