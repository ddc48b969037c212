#pragma once
// How far an upload is, by bytes, as a bar position: the bytes of the files
// done, plus the running file's share as adb reports it. The position never
// goes back and never passes the end; it is full when the upload ends well.
// The meter also decides when the bar is worth redrawing: at each whole
// percent, and otherwise at most every kRedrawMs while it moves.
#include <cstdint>

class UploadMeter {
 public:
  static constexpr int kRange = 1000;  // bar positions 0..kRange
  static constexpr uint64_t kRedrawMs = 100;

  explicit UploadMeter(uint64_t totalBytes = 0) : total_(totalBytes) {}

  uint64_t total() const { return total_; }
  void BeginFile(uint64_t size);
  // The running file's percent as adb reported it (0..100).
  void FilePercent(int percent);
  // A file that arrived counts whole; one that failed keeps what was reported of it.
  void EndFile(bool arrived);
  // The upload has ended; true: every byte counts, the bar is full.
  void Finish(bool success);

  int Position() const { return position_; }
  // The bytes counted so far, by the same rules: never back, never past the
  // total, all of it once the upload ended well.
  uint64_t Bytes() const { return counted_; }
  // Whether the position should be shown at nowMs, and if so, marks it shown.
  bool TakeRedraw(uint64_t nowMs);

 private:
  void Update(uint64_t bytes);

  uint64_t total_;
  uint64_t done_ = 0;       // bytes of the files that have ended
  uint64_t fileSize_ = 0;   // the running file's size
  uint64_t fileShare_ = 0;  // its bytes as reported
  uint64_t counted_ = 0;
  int position_ = 0;
  int shown_ = 0;
  uint64_t shownAtMs_ = 0;
  bool shownOnce_ = false;
};
