#pragma once
// A window whose status label a job writes, on the UI thread, inside a
// synchronous call.
#include <string>

// How a job's progress bar stands: moving, stopped by a failure, or the job
// is over (the taskbar button shows nothing any more; the bar keeps its place).
enum class TJobProgress { Running, Failed, Over };

class TStatusWindow {
 public:
  virtual void SetStatusText(const std::wstring& text) = 0;
  // The job's bar at position of maximum; a window without a bar ignores it.
  virtual void SetJobProgress(int /*position*/, int /*maximum*/, TJobProgress /*state*/) {}

 protected:
  ~TStatusWindow() = default;
};
