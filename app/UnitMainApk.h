#pragma once
// The main window of the interactive mode: game name, connection state, the
// two actions and the publisher's link.
#include <optional>
#include <string>
#include <vector>

#include "app/InstallReport.h"
#include "jobs/JobProgressView.h"
#include "jobs/StatusWindow.h"
#include "jobs/UploadProgress.h"
#include "platform/Button.h"
#include "platform/Form.h"
#include "platform/Label.h"
#include "platform/ProgressBar.h"

class TThread;
struct qvThreadInfo;

class TfrmMainApk : public TForm, public TStatusWindow {
 public:
  TfrmMainApk();

  TButton btnSetupToPhone{this};
  TButton btnSetupToDesk{this};
  TLabel lblState{this};
  TLabel lblState2{this};
  TLabel lblUrl{this};
  TLabel lblGameName{this};
  TProgressBar ProgressBar1{this};  // the job's bytes, below lblState2

  void FormCreate(TObject* Sender);
  void btnSetupToPhoneClick(TObject* Sender);  // UnitMainApkInstall.cpp
  void btnSetupToDeskClick(TObject* Sender);   // UnitMainApkExtract.cpp
  void lblUrlClick(TObject* Sender);

  // Chooses the devices, keeps their serials in deviceNames and shows the outcome in lblState.
  void ConnectDevice();

  // The install job, run on a worker (UnitMainApkInstall.cpp): the device's
  // serial comes in JobSerial(ThreadInfo). InstallObb is the job that also
  // installs the APK (the unattended TfrmState::InstallObb uploads the data only).
  void RunInstallJob(TThread* ASender, const qvThreadInfo& ThreadInfo);
  void InstallObb(TThread* ASender, const std::wstring& serial);
  // The same job on several devices at once, with one box at the end.
  void InstallObbOnDevices(TThread* ASender, const std::vector<std::wstring>& serials);
  // One device's install, its texts and bar through window; the bar is
  // finished, not yet done. askAbout begins the device's own questions.
  InstallReport InstallOnDevice(TThread* ASender, TStatusWindow* window, const std::wstring& serial,
                                const std::wstring& askAbout, std::optional<UploadProgress>& progress);
  // The APK (none when apkPath is empty: the package lacks it) and the data; what failed goes into the report.
  void UploadAll(TThread* ASender, TStatusWindow* window, const std::wstring& serial, const std::wstring& obbId,
                 const std::wstring& apkName, const std::wstring& apkPath, UploadProgress& progress,
                 InstallReport& report);

  // The job's label lblState2; only on the UI thread.
  void SetStatusText(const std::wstring& text) override { lblState2.SetCaption(text); }
  JobProgressView* JobProgress() override { return &progressView; }

 private:
  // The serials chosen by the last connection: none, one, or every ready device.
  std::vector<std::wstring> deviceNames;
  JobProgressView progressView{*this, ProgressBar1};  // every job of this window at once
};
