#pragma once
// A window's bar and taskbar button for every job it runs at once. The jobs
// report from their own threads and never wait for the window: each report
// asks for one redraw, at most one waits at a time, and the UI thread draws the
// newest sum of their bytes when it gets to it. A failure stops the bar in its
// error state; once the last job of the batch is over the taskbar button shows
// nothing and the bar keeps its place.
#include <cstdint>
#include <mutex>

#include "jobs/ProgressSum.h"
#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/ProgressBar.h"
#include "platform/TaskbarProgress.h"

class JobProgressView {
 public:
  // Made on the UI thread with the window; lives as long as it.
  JobProgressView(TForm& form, TProgressBar& bar);
  JobProgressView(const JobProgressView&) = delete;
  JobProgressView& operator=(const JobProgressView&) = delete;

  // From any thread; see ProgressSum.
  int Join(uint64_t totalBytes);
  void Move(int ticket, uint64_t doneBytes);
  void Finish(int ticket, bool success);
  void End(int ticket);

 private:
  template <class Change>
  void Report(Change change);
  void Draw();  // on the UI thread

  TForm& form_;
  TProgressBar& bar_;
  TTaskbarProgress taskbar_;
  std::mutex mutex_;
  ProgressSum sum_;  // guarded by mutex_
  TPostedCall redraw_;
};
