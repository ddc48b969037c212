#include "jobs/ProgressSum.h"

#include <algorithm>

int ProgressSum::Join(uint64_t totalBytes) {
  const bool idle = std::all_of(batch_.begin(), batch_.end(), [](const Job& job) { return job.over; });
  if (idle) {
    firstTicket_ += static_cast<int>(batch_.size());
    batch_.clear();
  }
  Job job;
  job.total = totalBytes;
  batch_.push_back(job);
  return firstTicket_ + static_cast<int>(batch_.size()) - 1;
}

ProgressSum::Job* ProgressSum::Find(int ticket) {
  // A ticket of an earlier batch has nothing left to say.
  if (ticket < firstTicket_ || ticket - firstTicket_ >= static_cast<int>(batch_.size())) return nullptr;
  return &batch_[static_cast<size_t>(ticket - firstTicket_)];
}

void ProgressSum::Move(int ticket, uint64_t doneBytes) {
  Job* job = Find(ticket);
  if (!job || job->finished) return;
  job->done = std::max(job->done, std::min(doneBytes, job->total));
}

void ProgressSum::Finish(int ticket, bool success) {
  Job* job = Find(ticket);
  if (!job || job->finished) return;
  job->finished = true;
  job->failed = !success;
  if (success) job->done = job->total;
}

void ProgressSum::End(int ticket) {
  if (Job* job = Find(ticket)) job->over = true;
}

ProgressSum::Shown ProgressSum::Now() const {
  Shown shown;
  uint64_t total = 0, done = 0;
  bool allWell = !batch_.empty();
  for (const Job& job : batch_) {
    total += job.total;
    done += job.done;
    shown.failed = shown.failed || job.failed;
    shown.running = shown.running || !job.over;
    allWell = allWell && job.finished && !job.failed;
  }
  if (total == 0) {
    shown.position = allWell ? kRange : 0;  // nothing to carry: full once it all went well
  } else {
    // Eight jobs of a few terabytes each still fit in 64 bits after the multiplication.
    shown.position = static_cast<int>(done >= total ? kRange : done * kRange / total);
  }
  return shown;
}
