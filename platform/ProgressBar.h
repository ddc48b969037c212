#pragma once
// A msctls_progress32 child window (comctl32 6, as the manifest asks). Its
// range and position survive the window's creation: set before, shown after.
#include "platform/Control.h"

enum class TProgressState { Normal, Error };

class TProgressBar : public TControl {
 public:
  using TControl::TControl;

  void SetRange(int maximum);
  void SetPosition(int position);
  int Position() const { return position_; }
  void SetState(TProgressState state);

 protected:
  void CreateWnd(HWND parent, int id) override;

 private:
  int maximum_ = 100;
  int position_ = 0;
  TProgressState state_ = TProgressState::Normal;
};
