#pragma once
// One install on several devices at once: a job per device, each on a worker
// of its own with its own adb runs, at most kMostDevicesAtOnce at a time. The
// window's label shows the device furthest behind and how many are done, its
// bar their bytes together; a device that fails or goes away ends alone.
#include <functional>
#include <string>
#include <vector>

#include "app/SeveralDevices.h"
#include "jobs/StatusWindow.h"
#include "platform/Thread.h"

// More uploads at once would share one PC's disk and one adb server for little gain.
inline constexpr size_t kMostDevicesAtOnce = 8;

// One device's install, on the worker that serves it: its texts and its bar
// go to window. Returns the lines of its failure box; none when it succeeded.
using DeviceJob =
    std::function<std::vector<std::wstring>(TThread* worker, TStatusWindow* window, const std::wstring& serial)>;

// On a job's worker: runs job for every serial and returns once the last one
// has ended, with their outcomes in the serials' order. The window's bar is
// left where the jobs took it; the caller ends it after its box.
std::vector<DeviceOutcome> RunOnDevices(TThread* worker, TStatusWindow* window,
                                        const std::vector<std::wstring>& serials, const DeviceJob& job);
