// One run of Tarvel.exe and the windows it shows.
#include <algorithm>
#include <climits>
#include <vector>

#include "Harness.h"

namespace harness {

bool TarvelRun::Start(const PackageFolder& package, const std::wstring& commandTail) {
  drive::MakeDpiAware();
  if (!locale_.empty()) return StartInLocale(package, commandTail);
  // Another current folder, as through a shortcut: package files must be
  // found beside the program all the same.
  return program_.Start(package.path() + L"Tarvel.exe", commandTail, package.elsewhere());
}

// Wine gives a process the code page of its Linux locale, which every program
// started from a Wine program inherits: so Linux starts wine with the
// program in the other locale, and the run takes on that process, found by
// its program file.
bool TarvelRun::StartInLocale(const PackageFolder& package, const std::wstring& commandTail) {
  program_.Kill();
  const std::wstring exe = package.path() + L"Tarvel.exe";
  const std::string exeLinux = UnixPath(exe), elsewhereLinux = UnixPath(package.elsewhere());
  if (exeLinux.empty() || elsewhereLinux.empty()) return false;
  const std::vector<DWORD> before = drive::ProcessesOf(exe);
  const std::wstring locale = Utf8ToWide(locale_);
  const HANDLE started = StartLinux(L"/unix /usr/bin/env -C \"" + Utf8ToWide(elsewhereLinux) + L"\" LC_ALL=" + locale +
                                    L" LANG=" + locale + L" wine \"" + Utf8ToWide(exeLinux) + L"\"" + commandTail);
  if (started == nullptr) return false;
  CloseHandle(started);
  for (DWORD waited = 0; waited < kWindowWaitMs; waited += 50) {
    for (const DWORD id : drive::ProcessesOf(exe)) {
      if (std::find(before.begin(), before.end(), id) == before.end()) return program_.Adopt(id);
    }
    Sleep(50);
  }
  return false;
}

HWND TarvelRun::WaitWindow(const std::wstring& caption, DWORD timeoutMs) const {
  drive::WindowQuery query;
  query.caption = caption;
  query.processId = program_.id();
  return drive::WaitTopWindow(query, timeoutMs);
}

HWND TarvelRun::FindWindowNow(const std::wstring& caption) const { return WaitWindow(caption, 0); }

bool TarvelRun::WaitMessageBox(drive::MessageBoxInfo& box, DWORD timeoutMs) const {
  return drive::WaitMessageBox(program_.id(), timeoutMs, box);
}

long TarvelRun::CloseAndWait(HWND window, DWORD timeoutMs) {
  DWORD code = 0;
  if (!drive::CloseWindow(window) || !program_.WaitExit(timeoutMs, code)) return -1;
  return static_cast<long>(code);
}

bool Answer(const drive::MessageBoxInfo& box, int buttonId) {
  if (!drive::AnswerMessageBox(box, buttonId)) return false;
  for (int i = 0; i < 250 && IsWindow(box.hwnd); ++i) Sleep(20);
  return !IsWindow(box.hwnd);
}

HWND FindLabel(HWND window, const std::wstring& text) { return drive::FindControl(window, L"Static", text); }

HWND FindLowestLabel(HWND window, const std::wstring& prefix) {
  HWND found = nullptr;
  LONG lowest = LONG_MIN;
  for (const auto& c : drive::ListControls(window)) {
    if (_wcsicmp(c.className.c_str(), L"Static") == 0 && c.text.compare(0, prefix.size(), prefix) == 0 &&
        c.rect.top > lowest) {
      lowest = c.rect.top;
      found = c.hwnd;
    }
  }
  return found;
}

bool SaveScreenshot(HWND window, const std::wstring& name) {
  const std::wstring folder = drive::HostPath(TARVEL_SCREENSHOT_DIR);
  CreateDirectoryW(folder.c_str(), nullptr);
  return drive::SaveWindowScreenshot(window,
                                     folder + L"\\" + name + L"-" + std::to_wstring(drive::ScreenDpi()) + L"dpi.png");
}

}  // namespace harness
