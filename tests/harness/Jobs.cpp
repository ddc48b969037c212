#include "Jobs.h"

#include <climits>

namespace harness {

bool IsFailureBox(const std::wstring& text) {
  const std::wstring failed = kInstallFailed;
  return text == failed || text.rfind(failed + kReasonsFollow, 0) == 0;
}

std::wstring FailureDetails(const std::wstring& text) {
  const size_t start = std::wstring(kInstallFailed).size() + std::wstring(kReasonsFollow).size();
  return IsFailureBox(text) && text.size() > start ? text.substr(start) : std::wstring();
}

bool InteractiveJob::Start(const PackageFolder& package) { return Open(package) && PressInstall(); }

bool InteractiveJob::Open(const PackageFolder& package) { return run_.Start(package) && WaitMainWindow(); }

bool InteractiveJob::WaitMainWindow() {
  window_ = run_.WaitWindow(MainCaption());
  return window_ != nullptr;
}

bool InteractiveJob::PressInstall() { return Press() && Confirm(); }

bool InteractiveJob::Press() { return drive::ClickButton(window_, kInstallButton); }

bool InteractiveJob::Confirm() {
  confirmation_ = {};
  return run_.WaitMessageBox(confirmation_) && confirmation_.text == kConfirmInstall && Answer(confirmation_, IDOK);
}

Verdict InteractiveJob::WaitVerdict(DWORD timeoutMs) {
  Verdict verdict;
  drive::MessageBoxInfo box;
  if (!run_.WaitMessageBox(box, timeoutMs)) return verdict;
  verdict.ended = true;
  verdict.boxText = box.text;
  verdict.boxCaption = box.caption;
  verdict.boxIcon = box.icon;
  verdict.jobStatus = drive::ReadText(JobLabel(window_));
  verdict.success = box.text == kInstallSucceeded;
  Answer(box, IDOK);
  return verdict;
}

Verdict RunUnattended(const PackageFolder& package, DWORD timeoutMs) {
  Verdict verdict;
  TarvelRun run;
  if (!run.Start(package, L" x")) return verdict;
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  bool sawBox = false;
  while (GetTickCount64() < end) {
    DWORD code = 0;
    drive::MessageBoxInfo box;
    if (drive::WaitMessageBox(run.id(), 0, box)) {
      sawBox = true;
      verdict.boxText = box.text;
      // Cancel declines a retry; OK closes a failure box.
      Answer(box, box.buttons.size() > 1 ? IDCANCEL : IDOK);
    } else if (drive::WaitProcessExit(run.id(), 50, code)) {
      verdict.ended = true;
      verdict.exitCode = static_cast<long>(code);
      verdict.success = !sawBox && code == 0;
      return verdict;
    }
  }
  return verdict;
}

HWND WaitPickerList(const TarvelRun& run, size_t rows, HWND* picker, DWORD timeoutMs) {
  const HWND window = run.WaitWindow(kPickerCaption, timeoutMs);
  if (picker) *picker = window;
  const HWND list = window ? drive::FindControl(window, L"SysListView32", L"") : nullptr;
  if (!list) return nullptr;
  for (int i = 0; i < 250; ++i) {
    if (drive::ReadListRows(list).size() >= rows) return list;
    Sleep(20);
  }
  return nullptr;
}

bool PickDeviceRow(const TarvelRun& run, size_t rows, int row, DWORD timeoutMs) {
  const HWND list = WaitPickerList(run, rows, nullptr, timeoutMs);
  return list && drive::PickListRow(list, row) &&
         drive::WaitNoTopWindow({kPickerCaption, false, L"", run.id()}, kWindowWaitMs);
}

HWND JobLabel(HWND window) {
  HWND found = nullptr;
  LONG top = LONG_MAX;
  for (const auto& c : drive::ListControls(window)) {
    if (_wcsicmp(c.className.c_str(), L"Static") == 0 && c.text.rfind(kStatus, 0) == 0 && c.rect.top < top) {
      top = c.rect.top;
      found = c.hwnd;
    }
  }
  return found;
}

}  // namespace harness
