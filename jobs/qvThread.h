#pragma once
// The install jobs' worker: up to three events of its owner, run one after the
// other on a thread of its own, and the relay of status texts to a window.
#include <functional>
#include <string>

#include "jobs/StatusWindow.h"
#include "platform/Thread.h"

// Free texts for the event handlers; copied by value.
struct qvThreadInfo {
  std::wstring Name;
  std::wstring info1;
  std::wstring info2;
  std::wstring info3;
};

// The interactive install job carries the serial of the device it was started
// for in info1: a later press may choose another device while it runs.
inline std::wstring& JobSerial(qvThreadInfo& info) { return info.info1; }
inline const std::wstring& JobSerial(const qvThreadInfo& info) { return info.info1; }

// ASender is the worker that raises the event. An empty event is skipped.
using ThreadEvent = std::function<void(TThread* ASender, const qvThreadInfo& ThreadInfo)>;

class qvThread2 : public TThread {
 public:
  // Both are created suspended: nothing runs until Start.
  qvThread2() = default;
  explicit qvThread2(const qvThreadInfo& info) : myThreadInfo(info) {}

  void SetPram(const qvThreadInfo& info) { myThreadInfo = info; }

  // Set before Start; they run in the order OnBeforeRun, OnRun, OnCompleted.
  const ThreadEvent& OnCompleted() const { return FCompleted; }
  void SetOnCompleted(ThreadEvent event) { FCompleted = std::move(event); }
  const ThreadEvent& OnRun() const { return FRun; }
  void SetOnRun(ThreadEvent event) { FRun = std::move(event); }
  const ThreadEvent& OnBeforeRun() const { return FBeforeRun; }
  void SetOnBeforeRun(ThreadEvent event) { FBeforeRun = std::move(event); }

 protected:
  void Execute() override;

 private:
  qvThreadInfo myThreadInfo;
  ThreadEvent FCompleted;
  ThreadEvent FRun;
  ThreadEvent FBeforeRun;
};

// On the worker: shows "状态:" + state in the window's status label through
// the UI thread and returns once it is on screen. Once the main form is gone
// it shows nothing and returns at once. (The progress bar needs no such
// wait: see JobProgressView.)
void ShowState(TThread* worker, TStatusWindow* window, const std::wstring& state);
