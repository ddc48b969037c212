#include "platform/Application.h"

#include <commctrl.h>
#include <objbase.h>

#include "platform/Dpi.h"

TApplication Application;

namespace {

constexpr UINT kSyncMessage = WM_APP + 1;
constexpr UINT kPostedMessage = WM_APP + 2;  // lParam: a new shared_ptr to a TPostedCall's state
constexpr wchar_t kSyncClass[] = L"TarvelSync";
constexpr wchar_t kBoxCaption[] = L"提示";

// A call that throws counts as one that did not run: no exception reaches the
// worker's wait or the window procedure that delivers the call.
bool RunGuarded(const std::function<void()>& proc) {
  try {
    proc();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

void TApplication::Initialize() {
  uiThread_ = GetCurrentThreadId();
  // The UI thread calls the shell too; it stays in its apartment until the
  // process ends.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  EnableDpiAwareness();
  INITCOMMONCONTROLSEX icc{sizeof icc,
                           ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&icc);

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = SyncWindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kSyncClass;
  RegisterClassExW(&wc);
  syncWindow_.reset(CreateWindowExW(0, kSyncClass, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    GetModuleHandleW(nullptr), nullptr));
}

LRESULT CALLBACK TApplication::SyncWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kSyncMessage) {
    // Checked here on the UI thread, so it cannot race with the main form's end.
    if (Application.terminated_) return 0;
    return RunGuarded(*reinterpret_cast<const std::function<void()>*>(lParam)) ? 1 : 0;
  }
  if (message == kPostedMessage) {
    const std::unique_ptr<std::shared_ptr<TPostedCall::State>> state(
        reinterpret_cast<std::shared_ptr<TPostedCall::State>*>(lParam));
    // Cleared first: a request made while the call runs queues the next one.
    (*state)->pending = false;
    if (!Application.terminated_ && (*state)->call) RunGuarded((*state)->call);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool TApplication::Synchronize(const std::function<void()>& proc) {
  if (terminated_) return false;
  if (IsUiThread()) return RunGuarded(proc);
  if (!syncWindow_) return false;
  return SendMessageW(syncWindow_.get(), kSyncMessage, 0, reinterpret_cast<LPARAM>(&proc)) == 1;
}

bool TApplication::Post(const TPostedCall& call) {
  if (terminated_ || !syncWindow_) return false;
  auto state = std::make_unique<std::shared_ptr<TPostedCall::State>>(call.state_);
  if (!PostMessageW(syncWindow_.get(), kPostedMessage, 0, reinterpret_cast<LPARAM>(state.get()))) return false;
  state.release();  // the window procedure owns it now
  return true;
}

TPostedCall::TPostedCall(std::function<void()> call) : state_(std::make_shared<State>()) {
  state_->call = std::move(call);
}

TPostedCall::~TPostedCall() { state_->call = nullptr; }

void TPostedCall::Request() {
  if (state_->pending.exchange(true)) return;  // one waits already; it will read the newest figures
  if (!Application.Post(*this)) state_->pending = false;
}

void TApplication::MainFormDestroyed() {
  terminated_ = true;
  PostQuitMessage(0);
}

void TApplication::Dispatch(MSG& msg) {
  // Tab between controls of a form.
  HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  if (root && TForm::IsForm(root) && IsDialogMessageW(root, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

void TApplication::Run() {
  if (!mainForm_ || terminated_) return;
  mainForm_->Show();
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) Dispatch(msg);
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // leave it for the loop that ends on it
      return;
    }
    Dispatch(msg);
  }
}

void TApplication::PaintForms() {
  for (const auto& form : forms_) {
    if (form->Handle()) RedrawWindow(form->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
}

int TApplication::ShowMessage(const std::wstring& text, UINT flags) {
  int answer = 0;
  Synchronize([&] {
    // Owned by the main form once it is on the screen; before that the box
    // keeps its own taskbar button and still blocks this thread's windows.
    HWND owner = (mainForm_ && mainForm_->Visible()) ? mainForm_->Handle() : nullptr;
    UINT modality = owner ? MB_APPLMODAL : MB_TASKMODAL;
    answer = MessageBoxW(owner, text.c_str(), kBoxCaption, flags | modality | MB_TOPMOST | MB_SETFOREGROUND);
  });
  return answer;
}
