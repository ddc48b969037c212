#pragma once
// A window whose status label a job writes, on the UI thread, inside a
// synchronous call; a window with a progress bar also hands its jobs the view
// they report their bytes to, from their own threads.
#include <string>

class JobProgressView;

class TStatusWindow {
 public:
  virtual void SetStatusText(const std::wstring& text) = 0;
  // The view of the window's bar and taskbar button; none for a window without a bar.
  virtual JobProgressView* JobProgress() { return nullptr; }

 protected:
  ~TStatusWindow() = default;
};
