// tarvel-drive: the driver as a console command, for scripts and for poking
// at a running program by hand. Output is UTF-8, one record per line.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "Driver.h"

namespace {

const wchar_t kUsage[] =
    L"usage: tarvel-drive COMMAND [--pid N] [--prefix] [--timeout MS] ARGS...\n"
    L"  find CAPTION               window handle and process id\n"
    L"  list CAPTION               controls: class, id, rect, text\n"
    L"  text CAPTION ID            text of a control\n"
    L"  click CAPTION BUTTON-TEXT  press a button\n"
    L"  type CAPTION ID TEXT       set an edit's text\n"
    L"  rows CAPTION ID            rows of a list view, cells separated by TAB\n"
    L"  pick CAPTION ID ROW        click a list row (0 = first, -1 = last)\n"
    L"  progress CAPTION           position and upper end of the window's progress bar\n"
    L"  close CAPTION              press the close box\n"
    L"  shot CAPTION FILE.png      screenshot of a window (CAPTION - : the screen)\n"
    L"  msgbox [ok|cancel|none]    read (and answer) a message box\n"
    L"  wait PID                   wait for a process; prints its exit code\n"
    L"Exit code 0 on success, 1 when something was not found, 2 on bad usage.\n";

void Print(const std::wstring& text) { drive::PrintLine(text); }

int Fail(const std::wstring& why) {
  Print(L"error: " + why);
  return 1;
}

std::wstring Hex(const void* p) {
  wchar_t text[32];
  std::swprintf(text, 32, L"0x%llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(p)));
  return text;
}

std::wstring RectText(const RECT& r) {
  return std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L"," + std::to_wstring(r.right - r.left) + L"x" +
         std::to_wstring(r.bottom - r.top);
}

struct Options {
  drive::WindowQuery query;
  DWORD timeoutMs = 5000;
  std::vector<std::wstring> args;
};

bool ParseOptions(int argc, wchar_t** argv, Options& o) {
  for (int i = 2; i < argc; ++i) {
    const std::wstring a = argv[i];
    if (a == L"--prefix") {
      o.query.prefix = true;
    } else if ((a == L"--pid" || a == L"--timeout") && i + 1 < argc) {
      const DWORD value = std::wcstoul(argv[++i], nullptr, 10);
      (a == L"--pid" ? o.query.processId : o.timeoutMs) = value;
    } else {
      o.args.push_back(a);
    }
  }
  return true;
}

int RunCommand(const std::wstring& command, Options& o) {
  if (command == L"wait") {
    if (o.args.size() != 1) return 2;
    DWORD code = 0;
    if (!drive::WaitProcessExit(std::wcstoul(o.args[0].c_str(), nullptr, 10), o.timeoutMs, code)) {
      return Fail(L"the process did not end");
    }
    Print(std::to_wstring(code));
    return 0;
  }
  if (command == L"msgbox") {
    drive::MessageBoxInfo box;
    if (!drive::WaitMessageBox(o.query.processId, o.timeoutMs, box)) return Fail(L"no message box");
    Print(L"caption\t" + box.caption);
    Print(std::wstring(L"icon\t") + drive::BoxIconName(box.icon));
    for (const auto& b : box.buttons) Print(L"button\t" + b);
    Print(L"text\t" + box.text);
    const std::wstring answer = o.args.empty() ? L"none" : o.args[0];
    if (answer == L"ok") return drive::AnswerMessageBox(box, IDOK) ? 0 : Fail(L"no OK button");
    if (answer == L"cancel") return drive::AnswerMessageBox(box, IDCANCEL) ? 0 : Fail(L"no cancel button");
    return answer == L"none" ? 0 : 2;
  }
  if (o.args.empty()) return 2;
  if (command == L"shot" && o.args[0] == L"-") {
    if (o.args.size() != 2) return 2;
    return drive::SaveScreenScreenshot(o.args[1]) ? 0 : Fail(L"could not save the screenshot");
  }
  o.query.caption = o.args[0];
  const HWND window = drive::WaitTopWindow(o.query, o.timeoutMs);
  if (!window) return Fail(L"no window \"" + o.query.caption + L"\"");
  const auto control = [&](size_t index) {
    return o.args.size() > index ? drive::FindControlById(window, std::wcstol(o.args[index].c_str(), nullptr, 0))
                                 : nullptr;
  };
  if (command == L"find") {
    Print(Hex(window) + L"\t" + std::to_wstring(drive::ProcessOf(window)));
  } else if (command == L"list") {
    for (const auto& c : drive::ListControls(window)) {
      Print(c.className + L"\t" + std::to_wstring(c.id) + L"\t" + RectText(c.rect) + L"\t" +
            (c.visible ? L"" : L"(hidden) ") + c.text);
    }
  } else if (command == L"text") {
    const HWND c = control(1);
    if (!c) return Fail(L"no such control");
    Print(drive::ReadText(c));
  } else if (command == L"click") {
    if (o.args.size() != 2 || !drive::ClickButton(window, o.args[1])) return Fail(L"no such button");
  } else if (command == L"type") {
    const HWND c = control(1);
    if (o.args.size() != 3 || !c || !drive::TypeText(c, o.args[2])) return Fail(L"no such edit");
  } else if (command == L"rows") {
    const HWND c = control(1);
    if (!c) return Fail(L"no such list");
    for (const auto& row : drive::ReadListRows(c)) {
      std::wstring line;
      for (const auto& cell : row) line += (line.empty() ? L"" : L"\t") + cell;
      Print(line);
    }
  } else if (command == L"pick") {
    const HWND c = control(1);
    if (o.args.size() != 3 || !c || !drive::PickListRow(c, std::wcstol(o.args[2].c_str(), nullptr, 10))) {
      return Fail(L"no such list row");
    }
  } else if (command == L"progress") {
    const HWND bar = drive::FindProgressBar(window);
    const drive::ProgressInfo info = bar ? drive::ReadProgress(bar) : drive::ProgressInfo();
    if (info.position < 0) return Fail(L"no progress bar");
    Print(std::to_wstring(info.position) + L"\t" + std::to_wstring(info.maximum));
  } else if (command == L"close") {
    drive::CloseWindow(window);
  } else if (command == L"shot") {
    if (o.args.size() != 2) return 2;
    if (!drive::SaveWindowScreenshot(window, o.args[1])) return Fail(L"could not save the screenshot");
  } else {
    return 2;
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  drive::MakeDpiAware();
  _setmode(_fileno(stdout), _O_BINARY);  // LF line ends, for the scripts that read it
  Options options;
  int rc = 2;
  if (argc >= 2 && ParseOptions(argc, argv, options)) rc = RunCommand(argv[1], options);
  if (rc == 2) std::fputws(kUsage, stderr);
  std::fflush(stdout);
  return rc;
}
