#pragma once
// The progress bar of an install job: the job sizes its whole upload first
// (UploadSize), then the upload routines report each file's start, adb's
// percent and the file's end; the bar moves through the job's window.
#include <cstdint>
#include <string>

#include "jobs/StatusWindow.h"
#include "jobs/UploadMeter.h"
#include "jobs/UploadSize.h"
#include "platform/Thread.h"

class UploadProgress {
 public:
  // On the worker; shows the empty bar.
  UploadProgress(TThread* worker, TStatusWindow* window, const UploadSize& size);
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
  // The job is done: nothing on the taskbar button any more.
  void Done();

 private:
  void Redraw(TJobProgress state, bool always);

  TThread* worker_;
  TStatusWindow* window_;
  UploadMeter meter_;
  int treeFiles_ = -1;
};
