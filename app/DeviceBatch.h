#pragma once
// One install on several devices at once: a job per device, each on a worker
// of its own with its own adb runs, at most kMostDevicesAtOnce at a time. The
// window's label shows the device furthest behind and how many are done, its
// bar their bytes together (each device's upload joins the window's bar); a
// device that fails or goes away ends alone.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/SeveralDevices.h"
#include "jobs/StatusWindow.h"
#include "jobs/UploadProgress.h"
#include "platform/Thread.h"

// More uploads at once would share one PC's disk and one adb server for little gain.
inline constexpr size_t kMostDevicesAtOnce = 8;

// One device's install, on the worker that serves it: its texts go to
// window, its bytes to a progress it makes in progress (on window too), which
// ends only after the verdict. Returns the lines of its failure box; none
// when it succeeded.
using DeviceJob = std::function<std::vector<std::wstring>(
    TThread* worker, TStatusWindow* window, const std::wstring& serial, std::optional<UploadProgress>& progress)>;

// On a job's worker: runs job for every serial and, once the last one has
// ended, verdict with their outcomes in the serials' order, while their bars
// are still on; then they end.
void RunOnDevices(TThread* worker, TStatusWindow* window, const std::vector<std::wstring>& serials,
                  const DeviceJob& job, const std::function<void(const std::vector<DeviceOutcome>&)>& verdict);
