#include "jobs/CombinedProgress.h"

void CombinedProgress::Set(size_t job, int position, int maximum, bool failed) {
  if (job >= jobs_.size()) return;
  jobs_[job] = {position < 0 ? 0 : position, maximum < 0 ? 0 : maximum};
  if (jobs_[job].position > jobs_[job].maximum) jobs_[job].position = jobs_[job].maximum;
  anyFailed_ = anyFailed_ || failed;
}

int CombinedProgress::Position(int range) {
  if (jobs_.empty() || range <= 0) return 0;
  // Each job's share of range, added up in a wide type, then the mean.
  long long sum = 0;
  for (const Job& job : jobs_) {
    if (job.maximum > 0) sum += job.position * range / job.maximum;
  }
  const int position = static_cast<int>(sum / static_cast<long long>(jobs_.size()));
  if (position > shown_) shown_ = position;
  return shown_;
}
