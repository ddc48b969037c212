#include "platform/ProgressBar.h"

#include <commctrl.h>

void TProgressBar::CreateWnd(HWND parent, int id) {
  CreateChild(PROGRESS_CLASSW, 0, 0, parent, id);
  if (!handle_) return;
  SendMessageW(handle_, PBM_SETRANGE32, 0, maximum_);
  SendMessageW(handle_, PBM_SETPOS, static_cast<WPARAM>(position_), 0);
  if (state_ != TProgressState::Normal) SetState(state_);
}

void TProgressBar::SetRange(int maximum) {
  maximum_ = maximum;
  if (handle_) SendMessageW(handle_, PBM_SETRANGE32, 0, maximum_);
}

void TProgressBar::SetPosition(int position) {
  position_ = position;
  if (handle_) SendMessageW(handle_, PBM_SETPOS, static_cast<WPARAM>(position_), 0);
}

void TProgressBar::SetState(TProgressState state) {
  state_ = state;
  // comctl32 6 on Vista and later; an older one ignores the message.
  if (handle_) SendMessageW(handle_, PBM_SETSTATE, state == TProgressState::Error ? PBST_ERROR : PBST_NORMAL, 0);
}
