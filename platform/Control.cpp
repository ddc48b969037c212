#include "platform/Control.h"

#include "platform/Form.h"

TControl::TControl(TForm* owner) : owner_(owner) { owner_->AddControl(this); }

TControl::~TControl() {
  // Unlisted first: the form must not route a message to this object while its window goes.
  owner_->RemoveControl(this);
  if (handle_) DestroyWindow(handle_);
}

void TControl::SetCaption(const std::wstring& text) {
  caption_ = text;
  if (handle_) {
    SetWindowTextW(handle_, caption_.c_str());
    TextChanged();
  }
}

void TControl::CreateHandle(HWND parent, int id) {
  if (handle_) return;
  CreateWnd(parent, id);
}

HWND TControl::CreateChild(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent, int id) {
  if (TabOrder >= 0) style |= WS_TABSTOP;
  RECT r = ScaledBounds();
  handle_ = CreateWindowExW(exStyle, className, caption_.c_str(), WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                            r.right - r.left, r.bottom - r.top, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  return handle_;
}

RECT TControl::ScaledBounds() const {
  int dpi = owner_->Dpi();
  return {ScaleToDpi(bounds_.left, dpi), ScaleToDpi(bounds_.top, dpi), ScaleToDpi(bounds_.right, dpi),
          ScaleToDpi(bounds_.bottom, dpi)};
}

void TControl::ApplyLayout() {
  if (!handle_) return;
  RECT r = ScaledBounds();
  MoveWindow(handle_, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(owner_->FontFor(FontHeight, FontUnderline)), TRUE);
}
