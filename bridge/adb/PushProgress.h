#pragma once
// adb.exe 1.0.40 reports a push's progress with a line "[ NN%] REMOTE" per
// chunk, also into a pipe; newer builds print only the summary there. The
// reader takes the output in the pieces in which it arrives.
#include <string>
#include <string_view>

class PushPercentReader {
 public:
  // A piece of output; true when it raised the percent.
  bool Feed(std::wstring_view piece);
  // The highest percent reported so far (0..100); 0 before any line.
  int percent() const { return percent_; }

 private:
  void Line(std::wstring_view line);

  std::wstring partial_;  // the start of a line whose end has not come yet
  int percent_ = 0;
};
