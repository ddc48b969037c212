#pragma once
// A BUTTON child window; its Hint becomes a tooltip.
#include "platform/Control.h"

class TButton : public TControl {
 public:
  using TControl::TControl;

  void Command(WORD code) override {
    if (code == BN_CLICKED && OnClick) OnClick(this);
  }

 protected:
  void CreateWnd(HWND parent, int id) override { CreateChild(L"BUTTON", BS_PUSHBUTTON | BS_MULTILINE, 0, parent, id); }
};
