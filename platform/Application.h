#pragma once
// The application object: start-up, the forms it owns, the message loop,
// message boxes and the synchronous call from a worker into the UI thread.
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Form.h"
#include "support/qvHandles.h"

class TPostedCall;

class TApplication {
 public:
  // Common controls 6, DPI awareness and the window that takes synchronous calls.
  void Initialize();
  bool MainFormOnTaskBar = false;

  // Creates a form owned by the application; the first one becomes the main
  // form. Its OnCreate has run when this returns.
  template <class TFormClass>
  TFormClass* CreateForm() {
    auto form = std::make_unique<TFormClass>();
    TFormClass* created = form.get();
    forms_.push_back(std::move(form));
    if (!mainForm_) mainForm_ = created;
    created->CreateHandle();
    return created;
  }
  TForm* MainForm() const { return mainForm_; }

  // Shows the main form and dispatches messages until it is destroyed.
  void Run();
  // Dispatches every pending message once.
  void ProcessMessages();
  // Paints what waits to be painted in every form, now, and dispatches
  // nothing else: no click or close runs in the middle of the caller's work.
  void PaintForms();
  void Dispatch(MSG& msg);

  // A topmost box with the caption "提示"; flags name the icon and the buttons.
  // From a worker it is shown by the UI thread. Returns the button pressed,
  // or 0 when nothing could be shown any more.
  int ShowMessage(const std::wstring& text, UINT flags);
  void ShowError(const std::wstring& text) { ShowMessage(text, MB_ICONERROR | MB_OK); }

  // Runs proc on the UI thread and returns when it has run: directly when called
  // there, else by a message the calling thread waits on. Once the main form is
  // gone nothing runs and false is returned, so a worker never writes into a
  // destroyed window.
  bool Synchronize(const std::function<void()>& proc);

  // Queues call for the UI thread; false when it could not be queued.
  bool Post(const TPostedCall& call);

  bool IsUiThread() const { return GetCurrentThreadId() == uiThread_; }
  bool Terminated() const { return terminated_; }
  void MainFormDestroyed();

 private:
  static LRESULT CALLBACK SyncWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* mainForm_ = nullptr;
  DWORD uiThread_ = 0;
  UniqueWindow syncWindow_;
  std::atomic<bool> terminated_{false};
};

// Work that any thread asks the UI thread to do later, without waiting for
// it: however often it is asked for before it runs, it runs once, so it
// should read the newest figures when it runs. Made and destroyed on the UI
// thread; a request still queued when it goes is dropped.
class TPostedCall {
 public:
  explicit TPostedCall(std::function<void()> call);
  ~TPostedCall();
  TPostedCall(const TPostedCall&) = delete;
  TPostedCall& operator=(const TPostedCall&) = delete;

  void Request();

 private:
  friend class TApplication;
  struct State {
    std::function<void()> call;
    std::atomic<bool> pending{false};
  };
  std::shared_ptr<State> state_;
};

extern TApplication Application;
