#pragma once
// The progress shown on a window's taskbar button (ITaskbarList3, Windows 7
// and later), found at run time: where the system has none, nothing is shown.
// Only on the UI thread, which lives in its COM apartment (Application).
#include <windows.h>

#include <memory>

#include "platform/ProgressBar.h"

class TTaskbarProgress {
 public:
  TTaskbarProgress();
  ~TTaskbarProgress();
  TTaskbarProgress(const TTaskbarProgress&) = delete;
  TTaskbarProgress& operator=(const TTaskbarProgress&) = delete;

  void Show(HWND window, int position, int maximum, TProgressState state);
  // The button without progress again.
  void Clear(HWND window);

 private:
  struct Button;
  bool Ready();
  std::unique_ptr<Button> button_;
  bool tried_ = false;
};
