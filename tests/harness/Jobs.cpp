#include "Jobs.h"

namespace harness {
namespace {

constexpr wchar_t kInstallButton[] = L"智能安装到手机/模拟器";
constexpr wchar_t kConfirm[] = L"本操作可能会耗费比较长的时间,请耐心等待.";
constexpr wchar_t kSuccess[] = L"安装成功。";

}  // namespace

bool IsFailureBox(const std::wstring& text) {
  const std::wstring failed = L"安装失败。";
  return text == failed || text.rfind(failed + L"\r\n\r\n", 0) == 0;
}

std::wstring FailureDetails(const std::wstring& text) {
  return IsFailureBox(text) && text.size() > 9 ? text.substr(9) : std::wstring();
}

bool InteractiveJob::Start(const PackageFolder& package) {
  if (!run_.Start(package)) return false;
  window_ = run_.WaitWindow(MainCaption());
  return window_ != nullptr && PressInstall();
}

bool InteractiveJob::PressInstall() {
  if (!drive::ClickButton(window_, kInstallButton)) return false;
  drive::MessageBoxInfo box;
  return run_.WaitMessageBox(box) && box.text == kConfirm && Answer(box, IDOK);
}

Verdict InteractiveJob::WaitVerdict(DWORD timeoutMs) {
  Verdict verdict;
  drive::MessageBoxInfo box;
  if (!run_.WaitMessageBox(box, timeoutMs)) return verdict;
  verdict.ended = true;
  verdict.boxText = box.text;
  verdict.success = box.text == kSuccess;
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

}  // namespace harness
