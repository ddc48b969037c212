#pragma once
// Drives the windows of another program in the same Wine prefix (or on the
// same Windows desktop) the way a user would: find, read, click, type, pick,
// answer message boxes, close, take screenshots, wait for the end.
// Every search can be limited to one process, so that tests running side by
// side never touch each other's windows.
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "OwnedHandles.h"

namespace drive {

// Per-monitor DPI awareness (PerMonitorV2, else per-monitor, else system),
// so that window sizes and screen pixels are read unscaled. Call first.
void MakeDpiAware();
// The resolution of the primary screen as the system reports it.
int ScreenDpi();

struct WindowQuery {
  std::wstring caption;  // exact caption, or its start with prefix
  bool prefix = false;
  std::wstring className;  // empty: any class
  DWORD processId = 0;     // 0: any process
  bool visibleOnly = true;
};

// Visible top-level windows matching the query, in z-order (topmost first).
std::vector<HWND> FindTopWindows(const WindowQuery& query);
// Waits up to timeoutMs for a matching window; nullptr when none came.
HWND WaitTopWindow(const WindowQuery& query, DWORD timeoutMs);
// Waits until no matching window is left; false on timeout.
bool WaitNoTopWindow(const WindowQuery& query, DWORD timeoutMs);

struct ControlInfo {
  HWND hwnd = nullptr;
  std::wstring className;
  std::wstring text;
  int id = 0;
  RECT rect{};  // in the top-level window's client coordinates
  bool visible = false;
  bool enabled = false;
};

// Every descendant control of a window, in creation order.
std::vector<ControlInfo> ListControls(HWND window);
// First control of that class (case-insensitive) and exact text; nullptr if none.
HWND FindControl(HWND window, const std::wstring& className, const std::wstring& text);
HWND FindControlById(HWND window, int id);

std::wstring ReadText(HWND hwnd);
// A progress bar's (msctls_progress32) position and upper end; -1 when it does not answer.
struct ProgressInfo {
  int position = -1;
  int maximum = -1;
};
ProgressInfo ReadProgress(HWND bar);
// The window's first progress bar, or nullptr.
HWND FindProgressBar(HWND window);
// Waits until a control shows exactly that text; false on timeout.
bool WaitText(HWND hwnd, const std::wstring& expected, DWORD timeoutMs);
// Sets an edit's text (WM_SETTEXT; the edit sends EN_CHANGE as for typing).
bool TypeText(HWND edit, const std::wstring& text);
// Presses a button by a posted BM_CLICK, so a modal box it opens cannot block us.
bool ClickButton(HWND button);
bool ClickButton(HWND window, const std::wstring& text);
// A real left click (button down and up) at a point of a control's client area.
bool ClickAt(HWND control, POINT client);
// The close box: WM_SYSCOMMAND SC_CLOSE, as the title bar sends it.
bool CloseWindow(HWND window);
bool IsWindowEnabledNow(HWND window);
DWORD ProcessOf(HWND window);
// The window class name.
std::wstring ClassOf(HWND hwnd);

enum class BoxIcon { None, Information, Warning, Error, Question, Unknown };
const wchar_t* BoxIconName(BoxIcon icon);

struct MessageBoxInfo {
  HWND hwnd = nullptr;
  std::wstring caption;
  std::wstring text;
  std::vector<std::wstring> buttons;  // texts of its buttons, in order
  BoxIcon icon = BoxIcon::None;
};

// A standard message box (class #32770 with a text of id 0xFFFF) of that
// process, or of any process when processId is 0; waits up to timeoutMs.
bool WaitMessageBox(DWORD processId, DWORD timeoutMs, MessageBoxInfo& box);
// Presses one of its buttons by id: IDOK, IDCANCEL, IDYES, IDNO...
bool AnswerMessageBox(const MessageBoxInfo& box, int buttonId);

// Rows of a report-view list (one text per column), read across processes.
std::vector<std::vector<std::wstring>> ReadListRows(HWND list);
// Clicks a row with the mouse (so that NM_CLICK fires as for a user); a
// negative row counts from the end (-1: the last row).
bool PickListRow(HWND list, int row);

// The ids of the running processes started from exactly that program file
// (compared without regard to letter case).
std::vector<DWORD> ProcessesOf(const std::wstring& exe);

// Waits for a process to end; false on timeout. exitCode gets its exit code.
bool WaitProcessExit(DWORD processId, DWORD timeoutMs, DWORD& exitCode);

// A program started by the driver. Its owner ends it if it still runs, so a
// failing test never leaves a window behind.
class Program {
 public:
  Program() = default;
  ~Program();
  Program(Program&& other) noexcept : process_(std::move(other.process_)), id_(std::exchange(other.id_, 0)) {}
  Program& operator=(Program&& other) noexcept;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // commandTail is appended to the quoted program path exactly as given
  // (for example L" \"\"" for an empty pair of quotes).
  bool Start(const std::wstring& exe, const std::wstring& commandTail, const std::wstring& currentFolder);
  // Takes on a program that another way started (false when it is gone).
  bool Adopt(DWORD processId);
  DWORD id() const { return id_; }
  bool running() const;
  bool WaitExit(DWORD timeoutMs, DWORD& exitCode) const;
  void Kill();

 private:
  OwnedHandle process_;
  DWORD id_ = 0;
};

// A path as this program sees it: under Wine a Linux path /x/y is Z:\x\y.
// Build paths come in as UTF-8.
std::wstring HostPath(const std::string& path);

// One line of UTF-8 on stdout (LF), for the console programs over the driver.
void PrintLine(const std::wstring& text);

// Screen pixels of a window (its whole frame) or of the whole screen, saved
// as a PNG file. The window is brought to the top first.
bool SaveWindowScreenshot(HWND window, const std::wstring& pngPath);
bool SaveScreenScreenshot(const std::wstring& pngPath);

}  // namespace drive
