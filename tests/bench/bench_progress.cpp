// What the progress bar costs a 10,000-file upload: the job's own work per
// file (its status text through ShowState; with the bar also the sizing walk,
// each file's size and the bar's reports, which the window draws when it gets
// to them) into a shown window with a real bar, with the bar and without, in
// one run, added to 10,000 fast adb runs measured here. Prints the status
// relay's texts per second and the ratio (goal <= 1.02).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "BenchCommon.h"
#include "ManyRuns.h"
#include "RelayWindow.h"
#include "bridge/UnitAdb.h"
#include "tests/harness/Texts.h"
#include "jobs/JobProgressView.h"
#include "jobs/UploadProgress.h"
#include "jobs/qvThread.h"
#include "platform/Application.h"
#include "support/qvFolderListing.h"

namespace {

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

constexpr int kFiles = 10000;

// The progress window's label and bar, as the job sees them.
class BarForm : public bench::RelayForm {
 public:
  BarForm() { ProgressBar1.SetBounds({8, 88, 421, 16}); }
  JobProgressView* JobProgress() override { return &progressView; }
  TProgressBar ProgressBar1{this};
  JobProgressView progressView{*this, ProgressBar1};
};

// A package whose sdcard tree holds kFiles small files in folders of 100.
std::wstring MakePackage() {
  static const harness::PackageFolder folder(L"bench_progress");  // made afresh
  const std::wstring package = folder.path();
  for (int i = 0; i < kFiles; ++i) {
    const std::wstring folder = package + L"sdcard\\" + std::to_wstring(i / 100);
    if (i % 100 == 0) harness::ForceFolder(folder);
    harness::WriteAll(folder + L"\\" + std::to_wstring(i) + L".dat", std::string(100 + i % 50, 'd'));
  }
  return package;
}

// The job's part of the upload, once: the walk that counts the tree's files
// (with the bar it sizes them too) and the text per file; with the bar also
// each file's start and end.
double UploadOnce(TThread* self, BarForm* form, const std::wstring& package, const std::vector<std::wstring>& files,
                  bool withBar) {
  const auto start = Clock::now();
  if (withBar) {
    UploadProgress progress(form, MeasureUpload(package, std::wstring(), false));
    for (size_t i = 0; i < files.size(); ++i) {
      ShowState(self, form, harness::UploadingStatus(i + 1, files.size()));
      progress.BeginFile(files[i]);
      progress.EndFile(true);
    }
    progress.Finish(true);
    progress.Done();
  } else {
    CountFiles(package + L"sdcard\\");
    for (size_t i = 0; i < files.size(); ++i) {
      ShowState(self, form, harness::UploadingStatus(i + 1, files.size()));
    }
  }
  return Since(start);
}

}  // namespace

int wmain() {
  Application.Initialize();
  BarForm* form = Application.CreateForm<BarForm>();
  form->Show();

  const std::wstring package = MakePackage();
  std::vector<std::wstring> files;
  WalkFolder(package + L"sdcard\\", nullptr,
             [&](const std::wstring& relative) { files.push_back(package + L"sdcard\\" + relative); });

  double off = 1e9, on = 1e9;
  bench::RunOnWorker([&](TThread* self) {
    // Alternating, so a machine that slows down meanwhile weighs on both alike.
    for (int round = 0; round < 2; ++round) {
      off = std::min(off, UploadOnce(self, form, package, files, false));
      on = std::min(on, UploadOnce(self, form, package, files, true));
    }
  });

  const double perRun = harness::FastAdbRunSeconds(L"bench_progress_adb");
  const double adb = kFiles * perRun;
  const double ratio = (adb + on) / (adb + off);
  std::printf("%d files: the job's own part %.2f s without the bar, %.2f s with it; a fast adb run %.1f ms\n",
              static_cast<int>(files.size()), off, on, perRun * 1000);
  std::printf("%-44s %12.0f %-6s\n", "texts per second through ShowState", files.size() / off, "1/s");
  bench::Report("10,000-file upload, bar on / bar off", ratio, "", "<= 1.02", ratio <= 1.02);
  std::fflush(stdout);
  ExitProcess(0);
}
