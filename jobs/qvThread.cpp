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
    Application.ProcessMessages();  // the label's repaint
  });
}

void ShowProgress(TThread* worker, TStatusWindow* window, int position, int maximum, TJobProgress state) {
  TThread::Synchronize(worker, [window, position, maximum, state] {
    window->SetJobProgress(position, maximum, state);
    Application.ProcessMessages();  // the bar's repaint
  });
}
