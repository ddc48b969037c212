#pragma once
// The progress window of the unattended mode; its timer starts the job.
#include <optional>
#include <string>
#include <vector>

#include "app/InstallReport.h"
#include "jobs/JobProgressView.h"
#include "jobs/StatusWindow.h"
#include "jobs/UploadProgress.h"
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
  // The data onto one device, its texts and bar through window; the bar is
  // finished, not yet done. askAbout begins the device's own questions.
  InstallReport UploadToDevice(TThread* ASender, TStatusWindow* window, const std::wstring& serial,
                               const std::wstring& obbId, const std::wstring& askAbout,
                               std::optional<UploadProgress>& progress);
  void CloseWhenDone(TObject* Sender);

  // The job's label lblState; only on the UI thread.
  void SetStatusText(const std::wstring& text) override { lblState.SetCaption(text); }
  JobProgressView* JobProgress() override { return &progressView; }

 private:
  // The serials the job chose: none, one, or every ready device.
  std::vector<std::wstring> deviceNames;
  JobProgressView progressView{*this, ProgressBar1};
};
