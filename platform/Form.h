#pragma once
// A top-level window with child controls. A derived form sets its design
// values and its controls' bounds in its constructor; the window is made by
// CreateHandle (or by ShowModal), which runs OnCreate before it is first shown.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Control.h"
#include "platform/Dpi.h"
#include "platform/Object.h"
#include "support/qvHandles.h"

class TTimer;

enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };
enum class TBorderStyle { bsSingle, bsSizeable };
enum class TPosition {
  poDesigned,
  poDesktopCenter,    // centred on the rectangle spanning all monitors, kept inside it
  poScreenCenter,     // centred on the primary screen
  poMainFormCenter,   // centred over the main form, on the primary screen while it is not shown
  poOwnerFormCenter,  // the same: every form's owner is the application
};

class TForm : public TObject {
 public:
  TForm();
  ~TForm() override;

  // Design values, set by the derived constructor.
  int ClientWidth = 300;
  int ClientHeight = 200;
  TBorderStyle BorderStyle = TBorderStyle::bsSizeable;
  bool biSystemMenu = true;
  bool biMinimize = true;
  bool biMaximize = true;
  TPosition Position = TPosition::poDesigned;
  std::wstring FontName = L"Tahoma";
  int FontHeight = 11;  // character height in 96-dpi pixels
  TNotifyEvent OnCreate;
  int ModalResult = mrNone;

  const std::wstring& Caption() const { return caption_; }
  void SetCaption(const std::wstring& text);

  // Makes the window and its controls (hidden), then runs OnCreate.
  void CreateHandle(HWND owner = nullptr);
  HWND Handle() const { return handle_; }
  bool Visible() const { return handle_ && IsWindowVisible(handle_); }
  void Show();
  // Shows the form over the main form, which is disabled meanwhile; the close
  // box ends it with mrCancel.
  int ShowModal();
  // Main form: destroys it, which ends the application. Modal: mrCancel. Else hides.
  void Close();

  int Dpi() const { return dpi_; }
  int Scale(int value) const { return ScaleToDpi(value, dpi_); }
  HFONT FontFor(int height, bool underline);  // height 0: the form's own

  // Called by controls and timers.
  void AddControl(TControl* control) { controls_.push_back(control); }
  void RemoveControl(TControl* control);
  void AddTimer(TTimer* timer) { timers_.push_back(timer); }
  void RemoveTimer(TTimer* timer);

  static bool IsForm(HWND window);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  DWORD Style() const;
  DWORD ExStyle() const;
  SIZE OuterSize() const;
  void Place();
  POINT PlacedAt(SIZE size) const;  // the top-left corner that Position asks for
  void Resize();                    // the outer size for the client size at the current dpi
  void LayOut();                    // every control at the current dpi
  // Scales the form to another dpi: new fonts, the outer size (the suggested
  // rectangle when Windows gave one) and every control.
  void Rescale(int dpi, const RECT* suggested);
  void AddTooltips();
  TControl* ControlOf(HWND window) const;
  void FocusFirst();

  struct CachedFont {
    int height;
    bool underline;
    UniqueFont font;
  };

  HWND handle_ = nullptr;
  std::wstring caption_;
  int dpi_ = kDesignDpi;
  bool modal_ = false;
  HWND lastFocus_ = nullptr;
  HWND tooltip_ = nullptr;           // owned by the form's window, destroyed with it
  std::vector<TControl*> controls_;  // index = control id - kFirstControlId
  std::vector<TTimer*> timers_;
  std::vector<CachedFont> fonts_;
};
