#pragma once
// The progress window of the unattended mode; its timer starts the job.
#include <string>

#include "jobs/JobProgressView.h"
#include "jobs/StatusWindow.h"
#include "platform/Form.h"
#include "platform/Label.h"
#include "platform/ProgressBar.h"
#include "platform/Timer.h"

class TThread;
struct qvThreadInfo;

class TfrmState : public TForm, public TStatusWindow {
 public:
  TfrmState();

  TLabel lblState{this};
  TTimer Timer1{this};
  TProgressBar ProgressBar1{this};  // the job's bytes, below lblState

  void FormCreate(TObject* Sender);
  void Timer1Timer(TObject* Sender);  // UnitStateJob.cpp

  // The unattended job, run on a worker (UnitStateJob.cpp).
  void RunInstallJob(TThread* ASender, const qvThreadInfo& ThreadInfo);
  void InstallObb(TThread* ASender);
  void CloseWhenDone(TObject* Sender);

  // The job's label lblState; only on the UI thread.
  void SetStatusText(const std::wstring& text) override { lblState.SetCaption(text); }
  JobProgressView* JobProgress() override { return &progressView; }

 private:
  std::wstring deviceName;
  JobProgressView progressView{*this, ProgressBar1};
};
