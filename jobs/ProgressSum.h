#pragma once
// What one window's bar shows for the jobs it runs at once: the sum of their
// bytes. Each job joins with its whole, moves as its bytes arrive and says how
// its upload ended and when it is over. The jobs that overlap form a batch:
// its bar counts all their bytes until the last of them is over, and the next
// job to join then starts afresh. Not thread-safe: the window guards it.
#include <cstdint>
#include <vector>

class ProgressSum {
 public:
  static constexpr int kRange = 1000;  // bar positions 0..kRange

  // A job's ticket for the calls below.
  int Join(uint64_t totalBytes);
  // The job's bytes so far; never back, never past its whole.
  void Move(int ticket, uint64_t doneBytes);
  // Its upload has ended: on success every byte counts, else it stays where it is.
  void Finish(int ticket, bool success);
  // The job is over (it may have finished its upload before, or not at all).
  void End(int ticket);

  struct Shown {
    int position = 0;
    bool failed = false;   // a job of the batch failed: the bar in its error state
    bool running = false;  // a job of the batch is not over: the taskbar button shows it
  };
  Shown Now() const;

 private:
  struct Job {
    uint64_t total = 0;
    uint64_t done = 0;
    bool finished = false;
    bool failed = false;
    bool over = false;
  };
  Job* Find(int ticket);

  std::vector<Job> batch_;
  int firstTicket_ = 0;  // the ticket of batch_[0]
};
