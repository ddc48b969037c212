#pragma once
// A STATIC child window. With AutoSize it takes the size of its text, growing
// to the right; with AnchorRight a text wider than the design width grows to
// the left instead, so that it never runs into the control beside it.
#include "platform/Control.h"

enum class TAlignment { taLeftJustify, taCenter };

class TLabel : public TControl {
 public:
  using TControl::TControl;

  bool AutoSize = true;
  bool AnchorRight = false;
  TAlignment Alignment = TAlignment::taLeftJustify;

  void ApplyLayout() override;
  void Command(WORD code) override {
    if (code == STN_CLICKED && OnClick) OnClick(this);
  }

 protected:
  void CreateWnd(HWND parent, int id) override;
  void TextChanged() override;

 private:
  void FitText();
};
