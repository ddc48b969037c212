// status-watch: starts a program and follows its status labels while its job
// runs, for the demo script. Prints every new status text (UTF-8, one a line)
// and every message box of the program, which it answers with OK; then the
// exit code and the caption of the tutorial's viewer, which it closes.
//   status-watch EXE [ARGUMENT]
#include <windows.h>

#include <map>
#include <string>

#include "Driver.h"
#include "tests/harness/Texts.h"

namespace {

using drive::ClassOf;
using drive::PrintLine;
using drive::ReadText;

struct Watch {
  DWORD processId;
  std::map<HWND, std::wstring> seen;
};

BOOL CALLBACK OnChild(HWND child, LPARAM parameter) {
  auto& watch = *reinterpret_cast<Watch*>(parameter);
  if (ClassOf(child) != L"Static") return TRUE;
  const std::wstring text = ReadText(child);
  auto& last = watch.seen[child];
  if (text != last && text.rfind(harness::kStatus, 0) == 0) PrintLine(L"status: " + text);
  last = text;
  return TRUE;
}

BOOL CALLBACK OnTop(HWND window, LPARAM parameter) {
  auto& watch = *reinterpret_cast<Watch*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != watch.processId || !IsWindowVisible(window)) return TRUE;
  if (ClassOf(window) == L"#32770" && GetDlgItem(window, 0xFFFF)) {
    PrintLine(L"box: " + ReadText(GetDlgItem(window, 0xFFFF)));
    PostMessageW(GetDlgItem(window, IDOK), BM_CLICK, 0, 0);
    Sleep(200);
    return TRUE;
  }
  EnumChildWindows(window, OnChild, parameter);
  return TRUE;
}

BOOL CALLBACK OnViewer(HWND window, LPARAM parameter) {
  const std::wstring caption = ReadText(window);
  if (!IsWindowVisible(window) || caption.rfind(harness::kTutorial, 0) != 0) return TRUE;
  *reinterpret_cast<HWND*>(parameter) = window;
  return FALSE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2 || argc > 3) return 2;
  std::wstring commandLine = L"\"" + std::wstring(argv[1]) + L"\"";
  if (argc == 3) commandLine += L" " + std::wstring(argv[2]);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(argv[1], &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
    PrintLine(L"error: cannot start " + std::wstring(argv[1]));
    return 1;
  }
  CloseHandle(started.hThread);
  Watch watch{started.dwProcessId, {}};
  // Polled: a text that stays up for less than a poll may be missed.
  DWORD waited = 0;
  while (WaitForSingleObject(started.hProcess, 10) == WAIT_TIMEOUT) {
    EnumWindows(OnTop, reinterpret_cast<LPARAM>(&watch));
    if ((waited += 10) > 120000) {
      PrintLine(L"error: still running after two minutes");
      TerminateProcess(started.hProcess, 1);
    }
  }
  DWORD code = 1;
  GetExitCodeProcess(started.hProcess, &code);
  CloseHandle(started.hProcess);
  PrintLine(L"exit: " + std::to_wstring(code));
  for (int i = 0; i < 100; ++i) {
    HWND viewer = nullptr;
    EnumWindows(OnViewer, reinterpret_cast<LPARAM>(&viewer));
    if (viewer) {
      PrintLine(L"tutorial: " + ReadText(viewer));
      Sleep(1000);  // long enough for a screenshot
      PostMessageW(viewer, WM_CLOSE, 0, 0);
      break;
    }
    Sleep(50);
  }
  return 0;
}
