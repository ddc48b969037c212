#pragma once
// A worker thread: created suspended, run by Start. After Execute returns,
// OnTerminate runs on the UI thread (the worker waits for it), then a thread
// with FreeOnTerminate deletes itself.
#include <windows.h>

#include <atomic>
#include <functional>

#include "platform/Object.h"
#include "support/qvHandles.h"

class TThread : public TObject {
 public:
  TThread() = default;
  // Waits for a started thread that does not free itself.
  ~TThread() override;

  // False when the system could not make the thread or set it running:
  // nothing runs then, and the caller still owns the object, also one with
  // FreeOnTerminate. True once it runs (or ran).
  bool Start();
  // Waits until the thread has ended; on the UI thread it keeps answering
  // synchronous calls meanwhile.
  void WaitFor();

  bool FreeOnTerminate = false;
  TNotifyEvent OnTerminate;

  // Runs work on a thread of its own and returns once it has run; meanwhile
  // the UI thread answers the synchronous calls of other threads (a job's
  // status text, its boxes) and dispatches nothing else, as if work ran here.
  // Where no thread can be had, work runs here. An exception of work ends it
  // there.
  static void RunAside(const std::function<void()>& work);

  // Runs proc on the UI thread; the caller waits until it has returned.
  static void Synchronize(TThread* thread, const std::function<void()>& proc);
  void Synchronize(const std::function<void()>& proc) { Synchronize(this, proc); }

 protected:
  virtual void Execute() = 0;

 private:
  static DWORD WINAPI ThreadProc(void* parameter);

  UniqueHandle handle_;
};
