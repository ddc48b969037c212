#include "jobs/qvThread.h"

#include "platform/Application.h"

void qvThread2::Execute() {
  if (FBeforeRun) FBeforeRun(this, myThreadInfo);
  if (FRun) FRun(this, myThreadInfo);
  if (FCompleted) FCompleted(this, myThreadInfo);
}

void ShowState(TThread* worker, TStatusWindow* window, const std::wstring& state) {
  // The procedure keeps its own copy of the text; the window outlives every
  // call that the platform still lets run.
  const std::wstring caption = L"状态:" + state;
  TThread::Synchronize(worker, [window, caption] {
    window->SetStatusText(caption);
    Application.ProcessMessages();   // the label's repaint
  });
}
