#include "platform/Label.h"

#include <algorithm>

#include "platform/Form.h"

void TLabel::CreateWnd(HWND parent, int id) {
  // One line always (SS_CENTERIMAGE draws single-line): a centred label is cut
  // at both edges, and an auto-sized one can never wrap its last character away.
  DWORD style = SS_NOPREFIX | SS_NOTIFY | SS_CENTERIMAGE;
  style |= Alignment == TAlignment::taCenter ? SS_CENTER : SS_LEFTNOWORDWRAP;
  CreateChild(L"STATIC", style, 0, parent, id);
}

void TLabel::TextChanged() {
  // A new text keeps the font and the place: only the size follows it. Status
  // texts change once per uploaded file, so this stays cheap.
  if (AutoSize) FitText();
  InvalidateRect(handle_, nullptr, TRUE);
}

void TLabel::ApplyLayout() {
  TControl::ApplyLayout();
  if (AutoSize) FitText();
}

void TLabel::FitText() {
  if (!handle_) return;
  HDC dc = GetDC(handle_);
  if (!dc) return;
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(handle_, WM_GETFONT, 0, 0)));
  RECT text{0, 0, 0, 0};
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  if (!caption_.empty()) {
    DrawTextW(dc, caption_.c_str(), static_cast<int>(caption_.size()), &text,
              DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
  }
  SelectObject(dc, old);
  ReleaseDC(handle_, dc);

  RECT r = ScaledBounds();
  int width = text.right - text.left;
  // Wine draws Latin text after Chinese in the linked face, wider than it
  // measures: room for that at the free right end.
  if (!AnchorRight && width > 0) width += 2 * tm.tmAveCharWidth;
  int height = std::max<int>(text.bottom - text.top, tm.tmHeight);
  int left = (AnchorRight && width > r.right - r.left) ? r.right - width : r.left;
  MoveWindow(handle_, left, r.top, width, height, TRUE);
}
