// Finding windows and controls, reading and setting their texts, clicks.
#include "Driver.h"

#include <commctrl.h>

#include "OwnedHandles.h"

namespace drive {
namespace {

// Replies from a hung program must not hang the driver.
constexpr UINT kSendTimeoutMs = 2000;

bool Matches(HWND hwnd, const WindowQuery& q) {
  if (q.visibleOnly && !IsWindowVisible(hwnd)) return false;
  if (q.processId != 0 && ProcessOf(hwnd) != q.processId) return false;
  if (!q.className.empty() && _wcsicmp(ClassOf(hwnd).c_str(), q.className.c_str()) != 0) return false;
  // The caption as the system keeps it: asking a window that does not answer
  // (a hung program, one of Wine's own) would stall every search.
  wchar_t caption[512] = {};
  InternalGetWindowText(hwnd, caption, 512);
  const std::wstring text = caption;
  return q.prefix ? text.compare(0, q.caption.size(), q.caption) == 0 : text == q.caption;
}

struct FindState {
  const WindowQuery* query;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectTop(HWND hwnd, LPARAM param) {
  auto* state = reinterpret_cast<FindState*>(param);
  if (Matches(hwnd, *state->query)) state->found.push_back(hwnd);
  return TRUE;
}

struct ListState {
  HWND top;
  std::vector<ControlInfo> controls;
};

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM param) {
  auto* state = reinterpret_cast<ListState*>(param);
  ControlInfo c;
  c.hwnd = hwnd;
  c.className = ClassOf(hwnd);
  c.text = ReadText(hwnd);
  c.id = GetDlgCtrlID(hwnd);
  GetWindowRect(hwnd, &c.rect);
  MapWindowPoints(HWND_DESKTOP, state->top, reinterpret_cast<POINT*>(&c.rect), 2);
  c.visible = IsWindowVisible(hwnd) != FALSE;
  c.enabled = IsWindowEnabled(hwnd) != FALSE;
  state->controls.push_back(std::move(c));
  return TRUE;
}

}  // namespace

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[256] = {};
  GetClassNameW(hwnd, name, 256);
  return name;
}

DWORD ProcessOf(HWND window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  return pid;
}

ProgressInfo ReadProgress(HWND bar) {
  ProgressInfo info;
  DWORD_PTR value = 0;
  // Both answers are plain numbers, so they cross the process border as they are.
  if (SendMessageTimeoutW(bar, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &value)) {
    info.position = static_cast<int>(value);
  }
  if (SendMessageTimeoutW(bar, PBM_GETRANGE, FALSE, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &value)) {
    info.maximum = static_cast<int>(value);
  }
  return info;
}

HWND FindProgressBar(HWND window) {
  for (const ControlInfo& c : ListControls(window)) {
    if (_wcsicmp(c.className.c_str(), L"msctls_progress32") == 0) return c.hwnd;
  }
  return nullptr;
}

std::wstring ReadText(HWND hwnd) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &length)) return {};
  // The text may grow between the two messages (a status label of a running
  // job): a buffer filled to its end is read again, larger.
  for (;;) {
    std::wstring text(length + 64, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                             kSendTimeoutMs, &copied)) {
      return {};
    }
    if (copied + 1 < text.size()) {
      text.resize(copied);
      return text;
    }
    length = text.size() * 2;
  }
}

bool WaitText(HWND hwnd, const std::wstring& expected, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  while (ReadText(hwnd) != expected) {
    if (GetTickCount64() >= end) return false;
    Sleep(25);
  }
  return true;
}

std::vector<HWND> FindTopWindows(const WindowQuery& query) {
  FindState state{&query, {}};
  EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&state));
  return state.found;
}

HWND WaitTopWindow(const WindowQuery& query, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    const auto found = FindTopWindows(query);
    if (!found.empty()) return found.front();
    if (GetTickCount64() >= end) return nullptr;
    Sleep(25);
  }
}

bool WaitNoTopWindow(const WindowQuery& query, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  while (!FindTopWindows(query).empty()) {
    if (GetTickCount64() >= end) return false;
    Sleep(25);
  }
  return true;
}

std::vector<ControlInfo> ListControls(HWND window) {
  ListState state{window, {}};
  EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&state));
  return state.controls;
}

HWND FindControl(HWND window, const std::wstring& className, const std::wstring& text) {
  for (const auto& c : ListControls(window)) {
    if (_wcsicmp(c.className.c_str(), className.c_str()) == 0 && c.text == text) return c.hwnd;
  }
  return nullptr;
}

HWND FindControlById(HWND window, int id) {
  for (const auto& c : ListControls(window)) {
    if (c.id == id) return c.hwnd;
  }
  return nullptr;
}

bool TypeText(HWND edit, const std::wstring& text) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                             kSendTimeoutMs, &result) != 0 &&
         result != FALSE;
}

bool ClickButton(HWND button) { return button && PostMessageW(button, BM_CLICK, 0, 0); }

bool ClickButton(HWND window, const std::wstring& text) { return ClickButton(FindControl(window, L"Button", text)); }

bool ClickAt(HWND control, POINT client) {
  const LPARAM where = MAKELPARAM(client.x, client.y);
  // Wine delivers posted mouse messages like real input: the control sees
  // the press and the release, and its parent gets NM_CLICK or BN_CLICKED.
  return PostMessageW(control, WM_MOUSEMOVE, 0, where) && PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, where) &&
         PostMessageW(control, WM_LBUTTONUP, 0, where);
}

bool CloseWindow(HWND window) { return PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); }

bool IsWindowEnabledNow(HWND window) { return IsWindowEnabled(window) != FALSE; }

bool WaitProcessExit(DWORD processId, DWORD timeoutMs, DWORD& exitCode) {
  OwnedHandle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return false;
  const bool ended = WaitForSingleObject(process.get(), timeoutMs) == WAIT_OBJECT_0;
  return ended && GetExitCodeProcess(process.get(), &exitCode);
}

}  // namespace drive
