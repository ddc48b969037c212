#include "app/DeviceBatch.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "bridge/UnitAdb.h"
#include "jobs/qvThread.h"

namespace {

class Batch;

// What one device's job writes to: its texts go into the batch, which shows
// the line of them all; its bytes go to the window's own bar.
class DeviceWindow : public TStatusWindow {
 public:
  DeviceWindow(Batch& batch, size_t device, TStatusWindow* window) : batch_(batch), device_(device), window_(window) {}
  void SetStatusText(const std::wstring& text) override;
  JobProgressView* JobProgress() override { return window_->JobProgress(); }

 private:
  Batch& batch_;
  size_t device_;
  TStatusWindow* window_;
};

// The devices' texts are touched on the UI thread only (inside the jobs'
// synchronous calls); which device comes next is taken by any worker; each
// outcome and progress is written by the worker that served the device and
// read after every worker has ended.
class Batch {
 public:
  Batch(TStatusWindow* window, const std::vector<std::wstring>& serials)
      : window_(window), texts_(serials.size()), progress_(serials.size()) {
    for (size_t i = 0; i < serials.size(); ++i) {
      outcomes_.push_back({serials[i], {}});
      windows_.push_back(std::make_unique<DeviceWindow>(*this, i, window));
    }
  }

  void Text(size_t device, const std::wstring& text) {
    texts_[device].text = text;
    ++texts_[device].shown;
    ShowLine();
  }

  // Serves devices, one after the other, until none is left.
  void Serve(TThread* worker, const DeviceJob& job) {
    for (size_t device = next_++; device < outcomes_.size(); device = next_++) {
      std::vector<std::wstring> lines;
      try {
        lines = job(worker, windows_[device].get(), outcomes_[device].serial, progress_[device]);
      } catch (...) {
        lines = {UnfinishedJobLine()};  // no memory for adb's output, say
      }
      outcomes_[device].lines = std::move(lines);
      TThread::Synchronize(worker, [this, device] {
        texts_[device].ended = true;
        ShowLine();
      });
    }
  }

  const std::vector<DeviceOutcome>& Outcomes() const { return outcomes_; }

 private:
  void ShowLine() {
    const std::wstring line = CombinedStatus(texts_);
    if (!line.empty()) window_->SetStatusText(line);
  }

  TStatusWindow* window_;
  std::vector<DeviceJobText> texts_;
  std::vector<DeviceOutcome> outcomes_;
  std::vector<std::unique_ptr<DeviceWindow>> windows_;
  // Made once with their count, never moved; they end with the batch.
  std::vector<std::optional<UploadProgress>> progress_;
  std::atomic<size_t> next_{0};
};

void DeviceWindow::SetStatusText(const std::wstring& text) { batch_.Text(device_, text); }

}  // namespace

void RunOnDevices(TThread* worker, TStatusWindow* window, const std::vector<std::wstring>& serials,
                  const DeviceJob& job, const std::function<void(const std::vector<DeviceOutcome>&)>& verdict) {
  Batch batch(window, serials);
  const std::shared_ptr<AdbServerHold> server = ThisThreadsAdbServer();
  {
    // Not freed by themselves: each is waited for (and freed) at the end of this block.
    std::vector<std::unique_ptr<qvThread2>> workers;
    for (size_t k = 0; k < std::min(serials.size(), kMostDevicesAtOnce); ++k) {
      auto serving = std::make_unique<qvThread2>();
      serving->SetOnRun([&batch, &job, server](TThread* sender, const qvThreadInfo&) {
        const UseAdbServer use(server);
        batch.Serve(sender, job);
      });
      if (serving->Start()) workers.push_back(std::move(serving));
    }
    // No thread to be had (the system is out of them): the devices go one after the other here.
    if (workers.empty()) batch.Serve(worker, job);
    for (auto& serving : workers) serving->WaitFor();
  }
  verdict(batch.Outcomes());
}
