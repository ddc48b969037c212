#pragma once
// A window timer of its form; OnTimer runs on the UI thread.
#include <windows.h>

#include "platform/Object.h"

class TForm;

class TTimer : public TObject {
 public:
  explicit TTimer(TForm* owner);
  ~TTimer() override;

  UINT Interval = 1000;  // milliseconds
  TNotifyEvent OnTimer;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // Called by the form.
  void Arm();  // the form's window now exists
  void Tick() {
    if (enabled_ && OnTimer) OnTimer(this);
  }
  UINT_PTR Id() const { return reinterpret_cast<UINT_PTR>(this); }

 private:
  TForm* owner_;
  bool enabled_ = false;
};
