#pragma once
// An EDIT child window, one line.
#include "platform/Control.h"

class TEdit : public TControl {
 public:
  using TControl::TControl;

  // The text as the user typed it.
  std::wstring Text() const {
    if (!handle_) return caption_;
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(handle_)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(handle_, &text[0], static_cast<int>(text.size()))));
    return text;
  }

 protected:
  void CreateWnd(HWND parent, int id) override {
    CreateChild(L"EDIT", ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE, parent, id);
  }
};
