// A small window with one control of each kind the driver handles, used to
// prove the driver. Its label reports what happened, so a test can see it.
#include <windows.h>
#include <commctrl.h>

#include <string>

namespace {

enum : int { kButton = 101, kEdit = 102, kLabel = 103, kList = 104, kAskButton = 105, kInfoButton = 106 };
// Read by the driver test to prove it reads exit codes.
constexpr int kExitCode = 3;

int presses = 0;

void SetLabel(HWND window, const std::wstring& text) { SetDlgItemTextW(window, kLabel, text.c_str()); }

HWND Child(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int id, int x, int y, int w, int h) {
  return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

void FillList(HWND list) {
  const wchar_t* columns[] = {L"设备名", L"状态"};
  for (int i = 0; i < 2; ++i) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 140;
    column.pszText = const_cast<wchar_t*>(columns[i]);
    SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
  const wchar_t* rows[][2] = {{L"emulator-5554", L"device"}, {L"R58M123", L"device"}, {L"第三台", L"offline"}};
  for (int r = 0; r < 3; ++r) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = r;
    item.pszText = const_cast<wchar_t*>(rows[r][0]);
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    item.iSubItem = 1;
    item.pszText = const_cast<wchar_t*>(rows[r][1]);
    SendMessageW(list, LVM_SETITEMTEXTW, r, reinterpret_cast<LPARAM>(&item));
  }
}

void Create(HWND window) {
  Child(window, L"BUTTON", L"按一下", WS_TABSTOP, kButton, 10, 10, 100, 28);
  Child(window, L"EDIT", L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, kEdit, 120, 12, 200, 24);
  Child(window, L"STATIC", L"准备好了", 0, kLabel, 10, 48, 310, 20);
  HWND list = Child(window, WC_LISTVIEWW, L"", WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, kList, 10,
                    76, 310, 110);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  FillList(list);
  Child(window, L"BUTTON", L"提示框", WS_TABSTOP, kAskButton, 10, 196, 100, 28);
  Child(window, L"BUTTON", L"信息框", WS_TABSTOP, kInfoButton, 120, 196, 100, 28);
}

void OnListClick(HWND window, const NMITEMACTIVATE& click) {
  if (click.iItem < 0) return;
  wchar_t text[64] = {};
  LVITEMW item{};
  item.pszText = text;
  item.cchTextMax = 64;
  SendMessageW(click.hdr.hwndFrom, LVM_GETITEMTEXTW, click.iItem, reinterpret_cast<LPARAM>(&item));
  SetLabel(window, std::wstring(L"点了 ") + text);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      Create(window);
      return 0;
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) break;
      if (LOWORD(wParam) == kButton) {
        SetLabel(window, L"已按下 " + std::to_wstring(++presses) + L" 次");
      } else if (LOWORD(wParam) == kAskButton) {
        const int answer = MessageBoxW(window, L"要继续吗?", L"提示", MB_OKCANCEL | MB_ICONWARNING | MB_TOPMOST);
        SetLabel(window, L"回答 " + std::to_wstring(answer));
      } else if (LOWORD(wParam) == kInfoButton) {
        MessageBoxW(window, L"完成了。", L"提示", MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
      }
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom == kList && header->code == NM_CLICK) {
        OnListClick(window, *reinterpret_cast<const NMITEMACTIVATE*>(lParam));
      }
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(kExitCode);
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSW cls{};
  cls.lpfnWndProc = WindowProc;
  cls.hInstance = instance;
  cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  cls.lpszClassName = L"TarvelDriverSample";
  RegisterClassW(&cls);
  HWND window = CreateWindowExW(0, cls.lpszClassName, L"驱动样例窗口", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 100,
                                100, 350, 270, nullptr, nullptr, instance, nullptr);
  ShowWindow(window, show);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (IsDialogMessageW(window, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}
