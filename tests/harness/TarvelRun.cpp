// One run of Tarvel.exe and the windows it shows.
#include <climits>

#include "Harness.h"

namespace harness {

bool TarvelRun::Start(const PackageFolder& package, const std::wstring& commandTail) {
  drive::MakeDpiAware();
  // Another current folder, as through a shortcut: package files must be
  // found beside the program all the same.
  return program_.Start(package.path() + L"Tarvel.exe", commandTail, package.elsewhere());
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
