#pragma once
// A control is a real child window of a standard class, owned by its form.
// Bounds are kept in 96-dpi pixels; the form scales them to its dpi.
#include <windows.h>

#include <string>

#include "platform/Object.h"

class TForm;

// Colours: an RGB value, or a system colour index with the top bit set.
using TColor = DWORD;
constexpr TColor clDefault = 0x1FFFFFFF;
constexpr TColor clBlue = RGB(0, 0, 255);
constexpr TColor clGrayText = 0x80000000 | COLOR_GRAYTEXT;
constexpr TColor clBtnFace = 0x80000000 | COLOR_BTNFACE;
inline COLORREF ColorToRGB(TColor color) {
  return (color & 0x80000000) ? GetSysColor(static_cast<int>(color & 0xFF)) : color;
}

// Left, top, width and height in 96-dpi pixels.
struct TBounds {
  int left, top, width, height;
};

class TControl : public TObject {
 public:
  explicit TControl(TForm* owner);
  ~TControl() override;

  void SetBounds(int left, int top, int width, int height) { bounds_ = {left, top, left + width, top + height}; }
  void SetBounds(const TBounds& b) { SetBounds(b.left, b.top, b.width, b.height); }
  const RECT& Bounds() const { return bounds_; }
  HWND Handle() const { return handle_; }
  TForm* Owner() const { return owner_; }

  const std::wstring& Caption() const { return caption_; }
  void SetCaption(const std::wstring& text);

  int TabOrder = -1;   // -1: not a tab stop
  int FontHeight = 0;  // 0: the form's font height
  bool FontUnderline = false;
  TColor FontColor = clDefault;
  std::wstring Hint;  // tooltip text; empty: no tooltip
  bool HandCursor = false;
  TNotifyEvent OnClick;

  // Called by the form.
  void CreateHandle(HWND parent, int id);
  void HandleDestroyed() { handle_ = nullptr; }  // went with the form's window
  virtual void ApplyLayout();                    // position, font, sizes at the form's dpi
  virtual void Command(WORD /*code*/) {}         // WM_COMMAND from this control
  virtual void Notify(const NMHDR& /*header*/) {}

 protected:
  virtual void CreateWnd(HWND parent, int id) = 0;
  HWND CreateChild(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent, int id);
  RECT ScaledBounds() const;
  virtual void TextChanged() {}

  TForm* owner_;
  HWND handle_ = nullptr;
  RECT bounds_{0, 0, 0, 0};
  std::wstring caption_;
};
