#include "bridge/adb/PushProgress.h"

#include <algorithm>

namespace {

// A line longer than this is no progress line; its start is enough to tell.
constexpr size_t kLongestStart = 8;  // "[100%] " and one more

}  // namespace

bool PushPercentReader::Feed(std::wstring_view piece) {
  const int before = percent_;
  size_t start = 0;
  for (size_t i = 0; i < piece.size(); ++i) {
    if (piece[i] != L'\r' && piece[i] != L'\n') continue;
    if (partial_.empty()) {
      Line(piece.substr(start, i - start));
    } else {
      partial_.append(piece.substr(start, std::min(i - start, kLongestStart)));
      Line(partial_);
      partial_.clear();
    }
    start = i + 1;
  }
  // Only the start of a line is ever looked at, so a long line costs nothing.
  if (start < piece.size() && partial_.size() < kLongestStart) {
    partial_.append(piece.substr(start, std::min(piece.size() - start, kLongestStart - partial_.size())));
  }
  return percent_ > before;
}

void PushPercentReader::Line(std::wstring_view line) {
  // "[", up to three digits right-aligned in blanks, "%]", a blank.
  if (line.size() < 7 || line[0] != L'[' || line[4] != L'%' || line[5] != L']' || line[6] != L' ') return;
  int value = 0;
  bool digits = false;
  for (size_t i = 1; i < 4; ++i) {
    const wchar_t c = line[i];
    if (c == L' ' && !digits) continue;
    if (c < L'0' || c > L'9') return;
    value = value * 10 + (c - L'0');
    digits = true;
  }
  if (digits && value <= 100 && value > percent_) percent_ = value;
}
