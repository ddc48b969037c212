#pragma once
// One bar for the jobs of several devices: every device gets the same
// package, so their bytes together are the mean of their bars. A device that
// failed keeps the bar in its error state. Pure.
#include <cstddef>
#include <vector>

class CombinedProgress {
 public:
  explicit CombinedProgress(size_t jobs) : jobs_(jobs) {}

  // One job's bar: position of maximum (a maximum of 0 counts as empty).
  void Set(size_t job, int position, int maximum, bool failed);
  // The bar of them all in 0..range; it never goes back.
  int Position(int range);
  bool AnyFailed() const { return anyFailed_; }

 private:
  struct Job {
    long long position = 0, maximum = 0;
  };
  std::vector<Job> jobs_;
  bool anyFailed_ = false;
  int shown_ = 0;
};
