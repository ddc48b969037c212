#include "platform/Thread.h"

#include "platform/Application.h"
#include "platform/ComApartment.h"

TThread::~TThread() {
  if (handle_) WaitFor();
}

bool TThread::Start() {
  if (handle_) return true;  // a thread runs once
  // The handle is stored before the thread runs: one that frees itself may be
  // gone the moment it runs, so nothing here touches this object after that.
  const HANDLE handle = CreateThread(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, nullptr);
  if (!handle) return false;
  handle_.reset(handle);
  if (ResumeThread(handle) == static_cast<DWORD>(-1)) {
    // It never ran a line of ours: end it before the caller takes the object back.
    TerminateThread(handle, 0);
    WaitForSingleObject(handle, INFINITE);
    handle_.reset();
    return false;
  }
  return true;
}

DWORD WINAPI TThread::ThreadProc(void* parameter) {
  const ComApartment apartment;
  auto thread = static_cast<TThread*>(parameter);
  // An exception ends the body, never the program; the end runs as always.
  try {
    thread->Execute();
  } catch (...) {
  }
  if (thread->OnTerminate) Synchronize(thread, [thread] { thread->OnTerminate(thread); });
  // Without FreeOnTerminate the owner may delete the object once the thread has
  // ended, so nothing touches it after this point.
  if (thread->FreeOnTerminate) {
    thread->handle_.reset();  // nobody waits on a thread that frees itself
    delete thread;
  }
  return 0;
}

void TThread::WaitFor() {
  HANDLE handle = handle_.get();
  if (!handle || GetThreadId(handle) == GetCurrentThreadId()) return;
  if (!Application.IsUiThread()) {
    WaitForSingleObject(handle, INFINITE);
    return;
  }
  // The worker may be inside Synchronize: keep delivering sent messages.
  while (MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

namespace {

class AsideThread : public TThread {
 public:
  explicit AsideThread(const std::function<void()>& work) : work_(work) {}

 protected:
  void Execute() override { work_(); }

 private:
  const std::function<void()>& work_;
};

}  // namespace

void TThread::RunAside(const std::function<void()>& work) {
  AsideThread aside(work);
  if (!aside.Start()) {
    try {
      work();
    } catch (...) {
    }
    return;
  }
  aside.WaitFor();
}

void TThread::Synchronize(TThread* /*thread*/, const std::function<void()>& proc) { Application.Synchronize(proc); }
