#pragma once
// What the relay benchmarks share: a shown window with the progress window's
// status label, and a worker whose synchronous calls this thread answers.
#include <atomic>
#include <functional>
#include <string>

#include "jobs/StatusWindow.h"
#include "jobs/qvThread.h"
#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/Label.h"

namespace bench {

class RelayForm : public TForm, public TStatusWindow {
 public:
  RelayForm() {
    SetCaption(L"status relay");
    ClientWidth = 437;
    ClientHeight = 127;
    lblState.SetBounds({8, 40, 0, 0});
    lblState.SetCaption(L"正在进行...");
  }
  void SetStatusText(const std::wstring& text) override { lblState.SetCaption(text); }
  TLabel lblState{this};
};

// Runs work on a worker thread while this (the UI) thread answers its
// synchronous calls; returns once work has returned and the worker is gone.
inline void RunOnWorker(const std::function<void(TThread* worker)>& work) {
  std::atomic<bool> done{false};
  auto worker = new qvThread2();
  worker->SetOnRun([&](TThread* self, const qvThreadInfo&) {
    work(self);
    done = true;
  });
  worker->FreeOnTerminate = true;
  worker->Start();
  while (!done) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Application.ProcessMessages();
  }
  for (int i = 0; i < 20; ++i) {  // let the worker end and free itself
    Application.ProcessMessages();
    Sleep(5);
  }
}

}  // namespace bench
