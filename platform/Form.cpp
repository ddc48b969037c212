#include "platform/Form.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/Application.h"
#include "platform/Timer.h"

namespace {

constexpr wchar_t kFormClass[] = L"TarvelForm";
constexpr int kFirstControlId = 100;  // clear of IDOK and IDCANCEL, which Enter and Esc send

RECT PrimaryScreen() { return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

RECT VirtualScreen() {
  int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

POINT CentreIn(const RECT& area, SIZE size) {
  return {area.left + (area.right - area.left - size.cx) / 2, area.top + (area.bottom - area.top - size.cy) / 2};
}

}  // namespace

TForm::TForm() = default;

TForm::~TForm() {
  controls_.clear();
  timers_.clear();
  if (handle_) DestroyWindow(handle_);
}

void TForm::SetCaption(const std::wstring& text) {
  caption_ = text;
  if (handle_) SetWindowTextW(handle_, caption_.c_str());
}

bool TForm::IsForm(HWND window) {
  wchar_t name[32];
  return window && GetClassNameW(window, name, 32) && lstrcmpW(name, kFormClass) == 0;
}

void TForm::RemoveControl(TControl* control) {
  std::replace(controls_.begin(), controls_.end(), control, static_cast<TControl*>(nullptr));
}

void TForm::RemoveTimer(TTimer* timer) {
  timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end());
}

DWORD TForm::Style() const {
  DWORD style = WS_CAPTION | WS_CLIPCHILDREN;
  if (biSystemMenu) style |= WS_SYSMENU;
  if (biMinimize) style |= WS_MINIMIZEBOX;
  if (BorderStyle == TBorderStyle::bsSizeable) {
    style |= WS_THICKFRAME;
    if (biMaximize) style |= WS_MAXIMIZEBOX;
  }
  return style;
}

DWORD TForm::ExStyle() const {
  DWORD exStyle = WS_EX_CONTROLPARENT;
  if (Application.MainForm() == this && Application.MainFormOnTaskBar) exStyle |= WS_EX_APPWINDOW;
  return exStyle;
}

SIZE TForm::OuterSize() const {
  RECT r{0, 0, Scale(ClientWidth), Scale(ClientHeight)};
  AdjustRectForDpi(r, Style(), ExStyle(), dpi_);
  return {r.right - r.left, r.bottom - r.top};
}

HFONT TForm::FontFor(int height, bool underline) {
  if (height == 0) height = FontHeight;
  for (const CachedFont& f : fonts_) {
    if (f.height == height && f.underline == underline) return f.font.get();
  }
  LOGFONTW lf{};
  lf.lfHeight = -Scale(height);  // a character height, not a cell height
  lf.lfWeight = FW_NORMAL;
  lf.lfUnderline = underline ? TRUE : FALSE;
  lf.lfCharSet = DEFAULT_CHARSET;  // so that the system links in a Chinese face
  lf.lfQuality = DEFAULT_QUALITY;
  lstrcpynW(lf.lfFaceName, FontName.c_str(), LF_FACESIZE);
  fonts_.push_back({height, underline, UniqueFont(CreateFontIndirectW(&lf))});
  return fonts_.back().font.get();
}

void TForm::CreateHandle(HWND owner) {
  if (handle_) return;
  static bool registered = false;
  if (!registered) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kFormClass;
    // The program's icon is resource 1; a test program has none.
    wc.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                             GetSystemMetrics(SM_CYICON), 0));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), 0));
    registered = RegisterClassExW(&wc) != 0;
  }
  dpi_ = ScreenDpi();
  SIZE size = OuterSize();
  CreateWindowExW(ExStyle(), kFormClass, caption_.c_str(), Style(), CW_USEDEFAULT, CW_USEDEFAULT, size.cx, size.cy,
                  owner, nullptr, GetModuleHandleW(nullptr), this);
  if (!handle_) return;
  dpi_ = WindowDpi(handle_);
  Resize();

  // Creation order is the tab order: tab stops by TabOrder, then the rest as declared.
  std::vector<size_t> order;
  for (size_t i = 0; i < controls_.size(); ++i) order.push_back(i);
  std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
    int ta = controls_[a]->TabOrder, tb = controls_[b]->TabOrder;
    if (ta < 0 || tb < 0) return ta >= 0 && tb < 0;
    return ta < tb;
  });
  for (size_t i : order) controls_[i]->CreateHandle(handle_, kFirstControlId + static_cast<int>(i));
  LayOut();
  AddTooltips();
  for (TTimer* timer : timers_) timer->Arm();
  if (OnCreate) OnCreate(this);
}

void TForm::Resize() {
  SIZE size = OuterSize();
  SetWindowPos(handle_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::LayOut() {
  for (TControl* control : controls_) {
    if (control) control->ApplyLayout();
  }
}

void TForm::AddTooltips() {
  for (TControl* control : controls_) {
    if (!control || control->Hint.empty() || !control->Handle()) continue;
    if (!tooltip_) {
      tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, handle_, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
      if (!tooltip_) return;
    }
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = handle_;
    info.uId = reinterpret_cast<UINT_PTR>(control->Handle());
    info.lpszText = const_cast<wchar_t*>(control->Hint.c_str());
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  }
}

POINT TForm::PlacedAt(SIZE size) const {
  TForm* main = Application.MainForm();
  switch (Position) {
    case TPosition::poDesigned:
      break;
    case TPosition::poDesktopCenter: {
      RECT desktop = VirtualScreen();
      POINT at = CentreIn(desktop, size);
      at.x = std::max(at.x, desktop.left);
      at.y = std::max(at.y, desktop.top);
      return at;
    }
    case TPosition::poScreenCenter:
      return CentreIn(PrimaryScreen(), size);
    case TPosition::poMainFormCenter:
    case TPosition::poOwnerFormCenter:
      if (main && main != this && main->Visible()) {
        RECT over;
        GetWindowRect(main->Handle(), &over);
        POINT at = CentreIn(over, size);
        // Keep the caption reachable on the main form's monitor.
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        if (GetMonitorInfoW(MonitorFromWindow(main->Handle(), MONITOR_DEFAULTTONEAREST), &mi)) {
          at.x = std::max(std::min(at.x, mi.rcWork.right - size.cx), mi.rcWork.left);
          at.y = std::max(std::min(at.y, mi.rcWork.bottom - size.cy), mi.rcWork.top);
        }
        return at;
      }
      return CentreIn(PrimaryScreen(), size);
  }
  return {CW_USEDEFAULT, CW_USEDEFAULT};
}

void TForm::Place() {
  if (Position == TPosition::poDesigned) return;
  const POINT at = PlacedAt(OuterSize());
  SetWindowPos(handle_, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Moved onto a monitor of another dpi while hidden: scale there, then centre again.
  const int dpi = WindowDpi(handle_);
  if (dpi != dpi_) {
    Rescale(dpi, nullptr);
    Place();
  }
}

void TForm::Rescale(int dpi, const RECT* suggested) {
  dpi_ = dpi;
  auto oldFonts = std::move(fonts_);  // freed once every control holds a new one
  fonts_.clear();
  if (suggested) {
    SetWindowPos(handle_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    Resize();
  }
  LayOut();
}

void TForm::FocusFirst() {
  for (HWND child = GetWindow(handle_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if ((GetWindowLongW(child, GWL_STYLE) & WS_TABSTOP) && IsWindowEnabled(child)) {
      SetFocus(child);
      return;
    }
  }
  SetFocus(handle_);
}

void TForm::Show() {
  if (!handle_) CreateHandle();
  if (!handle_) return;
  Place();
  ShowWindow(handle_, SW_SHOW);
  UpdateWindow(handle_);
  SetForegroundWindow(handle_);
  if (!lastFocus_) FocusFirst();
}

int TForm::ShowModal() {
  TForm* main = Application.MainForm();
  if (main == this) main = nullptr;
  // A hidden main form (still in its OnCreate) cannot own the dialog: the
  // dialog would lose its taskbar button.
  HWND owner = (main && main->Visible()) ? main->Handle() : nullptr;
  if (!handle_) CreateHandle(owner);
  if (!handle_) return mrCancel;
  bool disabledMain = main && main->Handle() && IsWindowEnabled(main->Handle());
  if (disabledMain) EnableWindow(main->Handle(), FALSE);

  ModalResult = mrNone;
  modal_ = true;
  Show();
  MSG msg;
  while (ModalResult == mrNone && handle_) {
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // the outer loop ends too
      break;
    }
    if (got < 0) break;
    Application.Dispatch(msg);
  }
  if (ModalResult == mrNone) ModalResult = mrCancel;
  modal_ = false;
  // Enable the owner before hiding, so that it takes the activation back.
  if (disabledMain && main->Handle()) EnableWindow(main->Handle(), TRUE);
  if (handle_) {
    SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  return ModalResult;
}

void TForm::Close() {
  if (!handle_) return;
  if (modal_) {
    ModalResult = mrCancel;
  } else if (Application.MainForm() == this) {
    DestroyWindow(handle_);
  } else {
    ShowWindow(handle_, SW_HIDE);
  }
}

TControl* TForm::ControlOf(HWND window) const {
  if (!window || GetParent(window) != handle_) return nullptr;
  int index = GetDlgCtrlID(window) - kFirstControlId;
  if (index < 0 || index >= static_cast<int>(controls_.size())) return nullptr;
  TControl* control = controls_[static_cast<size_t>(index)];
  return control && control->Handle() == window ? control : nullptr;
}

LRESULT CALLBACK TForm::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto form = static_cast<TForm*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    form->handle_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto form = reinterpret_cast<TForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!form) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    form->handle_ = nullptr;
    // A worker's late status text then writes into no window at all.
    for (TControl* control : form->controls_) {
      if (control) control->HandleDestroyed();
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }
  // A handler that throws has done what it could; the message counts as handled.
  try {
    return form->HandleMessage(message, wParam, lParam);
  } catch (...) {
    return 0;
  }
}

LRESULT TForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (TControl* control = ControlOf(reinterpret_cast<HWND>(lParam))) {
        control->Command(HIWORD(wParam));
        return 0;
      }
      break;
    case WM_NOTIFY: {
      auto header = reinterpret_cast<const NMHDR*>(lParam);
      if (TControl* control = ControlOf(header->hwndFrom)) control->Notify(*header);
      return 0;
    }
    case WM_CTLCOLORSTATIC:
      if (TControl* control = ControlOf(reinterpret_cast<HWND>(lParam))) {
        auto dc = reinterpret_cast<HDC>(wParam);
        if (control->FontColor != clDefault) SetTextColor(dc, ColorToRGB(control->FontColor));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    case WM_SETCURSOR:
      if (TControl* control = ControlOf(reinterpret_cast<HWND>(wParam))) {
        if (control->HandCursor && LOWORD(lParam) == HTCLIENT) {
          SetCursor(LoadCursorW(nullptr, IDC_HAND));
          return TRUE;
        }
      }
      break;
    case WM_TIMER:
      for (TTimer* timer : timers_) {
        if (timer->Id() == wParam) {
          timer->Tick();
          return 0;
        }
      }
      break;
    case WM_ACTIVATE:
      // Keyboard focus comes back to the control that had it.
      if (LOWORD(wParam) == WA_INACTIVE) {
        lastFocus_ = GetFocus();
      } else if (lastFocus_ && IsWindow(lastFocus_) && IsChild(handle_, lastFocus_)) {
        SetFocus(lastFocus_);
        return 0;
      }
      break;
    case WM_DPICHANGED:
      Rescale(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_DESTROY:
      if (tooltip_) DestroyWindow(tooltip_);
      tooltip_ = nullptr;
      for (TTimer* timer : timers_) KillTimer(handle_, timer->Id());
      if (Application.MainForm() == this) Application.MainFormDestroyed();
      break;
  }
  return DefWindowProcW(handle_, message, wParam, lParam);
}
