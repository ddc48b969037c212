#pragma once
// The progress bar of an install job: the job sizes its whole upload first
// (UploadSize), then the upload routines report each file's start, adb's
// percent and the file's end; the bytes go to the window's bar (its
// JobProgressView) without waiting for the window.
#include <cstdint>
#include <string>

#include "jobs/StatusWindow.h"
#include "jobs/UploadMeter.h"
#include "jobs/UploadSize.h"

class UploadProgress {
 public:
  // On the worker; the job joins the window's bar.
  UploadProgress(TStatusWindow* window, const UploadSize& size);
  // A job that never got to Finish and Done (an exception ended it) still
  // leaves the bar at its failed end.
  ~UploadProgress();
  UploadProgress(const UploadProgress&) = delete;
  UploadProgress& operator=(const UploadProgress&) = delete;

  // The sdcard tree's file count from the sizing walk; -1 when there is no tree.
  int TreeFiles() const { return treeFiles_; }

  void BeginFile(const std::wstring& path);
  void FilePercent(int percent);
  void EndFile(bool arrived);
  // The upload is over: full on success, else stopped where it is (the
  // taskbar button in its error state).
  void Finish(bool success);
  // The job is done: nothing on the taskbar button any more, once no other
  // job of the window runs.
  void Done();

 private:
  void Moved();

  JobProgressView* view_;
  int ticket_ = 0;
  UploadMeter meter_;
  int treeFiles_ = -1;
  bool finished_ = false;
  bool done_ = false;
};
