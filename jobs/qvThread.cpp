#include "jobs/qvThread.h"

#include "platform/Application.h"

namespace {

// An event that throws ends there; the next one still runs.
void RunEvent(const ThreadEvent& event, TThread* sender, const qvThreadInfo& info) {
  if (!event) return;
  try {
    event(sender, info);
  } catch (...) {
  }
}

}  // namespace

void qvThread2::Execute() {
  RunEvent(FBeforeRun, this, myThreadInfo);
  RunEvent(FRun, this, myThreadInfo);
  RunEvent(FCompleted, this, myThreadInfo);
}

void ShowState(TThread* worker, TStatusWindow* window, const std::wstring& state) {
  // The procedure keeps its own copy of the text; the window outlives every
  // call that the platform still lets run.
  const std::wstring caption = L"状态:" + state;
  TThread::Synchronize(worker, [window, caption] {
    window->SetStatusText(caption);
    // The label's repaint, and nothing else: a click or a close handled here
    // would run inside this call, and this job would wait for whatever it opens.
    Application.PaintForms();
  });
}
