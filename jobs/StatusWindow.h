#pragma once
// A window whose status label a job writes, on the UI thread, inside a
// synchronous call.
#include <string>

class TStatusWindow {
 public:
  virtual void SetStatusText(const std::wstring& text) = 0;

 protected:
  ~TStatusWindow() = default;
};
