#include "jobs/UploadMeter.h"

void UploadMeter::BeginFile(uint64_t size) {
  fileSize_ = size;
  fileShare_ = 0;
}

void UploadMeter::FilePercent(int percent) {
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  const uint64_t share =
      fileSize_ / 100 * static_cast<uint64_t>(percent) + fileSize_ % 100 * static_cast<uint64_t>(percent) / 100;
  if (share > fileShare_) fileShare_ = share;
  Update(done_ + fileShare_);
}

void UploadMeter::EndFile(bool arrived) {
  done_ += arrived ? fileSize_ : fileShare_;
  fileSize_ = 0;
  fileShare_ = 0;
  Update(done_);
}

void UploadMeter::Finish(bool success) {
  if (!success) return;
  position_ = kRange;
  counted_ = total_;
}

void UploadMeter::Update(uint64_t bytes) {
  // The files may have grown since they were measured: never past the end.
  if (total_ == 0 || bytes >= total_) {
    if (total_ > 0) position_ = kRange;
    counted_ = total_;
    return;
  }
  if (bytes > counted_) counted_ = bytes;
  // Bytes up to a few terabytes fit in 64 bits after the multiplication.
  const int position = static_cast<int>(bytes * kRange / total_);
  if (position > position_) position_ = position;
}

bool UploadMeter::TakeRedraw(uint64_t nowMs) {
  if (shownOnce_ && position_ == shown_) return false;
  const bool newPercent = position_ / (kRange / 100) != shown_ / (kRange / 100);
  if (shownOnce_ && !newPercent && nowMs - shownAtMs_ < kRedrawMs && position_ != kRange) return false;
  shown_ = position_;
  shownAtMs_ = nowMs;
  shownOnce_ = true;
  return true;
}
