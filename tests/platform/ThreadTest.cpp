#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

#include "PumpUntil.h"
#include "platform/Application.h"
#include "tests/harness/AddressSpaceFilled.h"
#include "tests/harness/Texts.h"

namespace {

class LambdaThread : public TThread {
 public:
  explicit LambdaThread(std::function<void(LambdaThread*)> body, bool* destroyed = nullptr)
      : body_(std::move(body)), destroyed_(destroyed) {}
  ~LambdaThread() override {
    WaitFor();  // before the members the body uses go
    if (destroyed_) *destroyed_ = true;
  }

 protected:
  void Execute() override {
    if (body_) body_(this);
  }

 private:
  std::function<void(LambdaThread*)> body_;
  bool* destroyed_;
};

TEST(Thread, RunsNothingBeforeStart) {
  std::atomic<bool> ran{false};
  auto thread = std::make_unique<LambdaThread>([&](LambdaThread*) { ran = true; });
  Sleep(100);
  EXPECT_FALSE(ran);
  thread->Start();
  EXPECT_TRUE(PumpUntil([&] { return ran.load(); }));
}

TEST(Thread, SynchronizeRunsOnTheUiThreadWhileTheWorkerWaits) {
  const DWORD uiThread = GetCurrentThreadId();
  DWORD ranOn = 0;
  DWORD workerId = 0;
  std::vector<int> order;
  std::atomic<bool> done{false};
  auto thread = std::make_unique<LambdaThread>([&](LambdaThread* self) {
    workerId = GetCurrentThreadId();
    self->Synchronize([&] {
      ranOn = GetCurrentThreadId();
      Sleep(50);  // the worker must still be waiting afterwards
      order.push_back(1);
    });
    order.push_back(2);
    done = true;
  });
  thread->Start();
  ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
  thread.reset();
  EXPECT_EQ(ranOn, uiThread);
  EXPECT_NE(workerId, uiThread);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(Thread, SynchronizeOnTheUiThreadRunsAtOnce) {
  bool ran = false;
  EXPECT_TRUE(Application.Synchronize([&] { ran = true; }));
  EXPECT_TRUE(ran);
}

TEST(Thread, OnTerminateRunsOnTheUiThreadAfterExecuteThenTheThreadFreesItself) {
  std::atomic<bool> executeDone{false};
  bool sawExecuteDone = false;
  DWORD terminateOn = 0;
  TObject* sender = nullptr;
  bool destroyed = false;
  auto thread = new LambdaThread(
      [&](LambdaThread*) {
        Sleep(30);
        executeDone = true;
      },
      &destroyed);
  thread->FreeOnTerminate = true;
  thread->OnTerminate = [&](TObject* s) {
    sender = s;
    terminateOn = GetCurrentThreadId();
    sawExecuteDone = executeDone;
  };
  thread->Start();
  ASSERT_TRUE(PumpUntil([&] { return destroyed; }));
  EXPECT_EQ(sender, thread);
  EXPECT_EQ(terminateOn, GetCurrentThreadId());
  EXPECT_TRUE(sawExecuteDone);
}

TEST(Thread, ThreadWithNothingToDoFreesItself) {
  bool destroyed = false;
  auto thread = new LambdaThread(nullptr, &destroyed);
  thread->FreeOnTerminate = true;
  thread->Start();
  EXPECT_TRUE(PumpUntil([&] { return destroyed; }));
}

// A thread that frees itself and ends at once. Each one lives on pages of its
// own that become unreadable when it is freed, so any touch of the object
// after that (Start storing the handle late, say) is an access violation.
class InstantThread : public TThread {
 public:
  static void* operator new(size_t size) {
    void* memory = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!memory) throw std::bad_alloc();
    return memory;
  }
  static void operator delete(void* memory, size_t size) {
    VirtualFree(memory, size, MEM_DECOMMIT);  // stays reserved: never handed out again
    ++freed;
  }
  static std::atomic<int> freed;

 protected:
  void Execute() override {}
};
std::atomic<int> InstantThread::freed{0};

TEST(Thread, StartOfAThreadThatFreesItselfAtOnceNeverTouchesItAfterwards) {
  constexpr int kThreads = 2000;
  InstantThread::freed = 0;
  for (int i = 0; i < kThreads; ++i) {
    auto thread = new InstantThread;
    thread->FreeOnTerminate = true;
    thread->Start();
    if (i % 100 == 99) Sleep(1);  // a few at a time, not 2000 at once
  }
  EXPECT_TRUE(PumpUntil([&] { return InstantThread::freed.load() == kThreads; }));
}

TEST(Thread, StartReportsAThreadTheSystemCannotMake) {
  if (sizeof(void*) > 4) GTEST_SKIP() << "a 64-bit address space cannot be filled";
  std::atomic<bool> ran{false};
  bool destroyed = false;
  auto thread = new LambdaThread([&](LambdaThread*) { ran = true; }, &destroyed);
  thread->FreeOnTerminate = true;
  bool started = true;
  {
    const AddressSpaceFilled full(GetCurrentProcess());
    ASSERT_TRUE(full.filled());
    started = thread->Start();
  }
  EXPECT_FALSE(started);
  Sleep(100);
  EXPECT_FALSE(ran);
  // It never ran, so it cannot free itself: it is still the caller's.
  EXPECT_FALSE(destroyed);
  delete thread;
  EXPECT_TRUE(destroyed);
}

TEST(Thread, AnExceptionEndsTheBodyAndTheThreadStillEndsAsAlways) {
  bool terminated = false;
  bool destroyed = false;
  auto thread = new LambdaThread([](LambdaThread*) { throw std::bad_alloc(); }, &destroyed);
  thread->FreeOnTerminate = true;
  thread->OnTerminate = [&](TObject*) { terminated = true; };
  thread->Start();
  EXPECT_TRUE(PumpUntil([&] { return destroyed; }));
  EXPECT_TRUE(terminated);
}

TEST(Thread, ACallThatThrowsOnTheUiThreadCountsAsNotRun) {
  std::atomic<int> result{-1};
  auto thread = std::make_unique<LambdaThread>(
      [&](LambdaThread*) { result = Application.Synchronize([] { throw std::runtime_error("x"); }) ? 1 : 0; });
  thread->Start();
  EXPECT_TRUE(PumpUntil([&] { return result.load() != -1; }));
  EXPECT_EQ(result.load(), 0);
  EXPECT_FALSE(Application.Synchronize([] { throw std::bad_alloc(); }));
}

TEST(Thread, DeletingAThreadOnTheUiThreadStillServesItsSynchronize) {
  // The destructor waits for the worker, which is waiting for the UI thread.
  bool ran = false;
  auto thread = std::make_unique<LambdaThread>([&](LambdaThread* self) {
    Sleep(50);
    self->Synchronize([&] { ran = true; });
  });
  thread->Start();
  thread.reset();
  EXPECT_TRUE(ran);
}

TEST(Thread, RunAsideAnswersSynchronousCallsAndDispatchesNothingElse) {
  // A job's status text comes while the UI thread waits for work set aside
  // (the main window's device search); a posted call waits for the loop.
  std::atomic<bool> answered{false}, posted{false}, postedDuringWork{true};
  TPostedCall later([&] { posted = true; });
  later.Request();
  auto job = std::make_unique<LambdaThread>([&](LambdaThread* self) {
    Sleep(50);
    self->Synchronize([&] { answered = true; });
  });
  job->Start();
  DWORD workedOn = GetCurrentThreadId();
  TThread::RunAside([&] {
    workedOn = GetCurrentThreadId();
    for (int i = 0; i < 300 && !answered; ++i) Sleep(10);
    postedDuringWork = posted.load();
  });
  EXPECT_NE(workedOn, GetCurrentThreadId());
  EXPECT_TRUE(answered) << "the job waited for the work set aside";
  EXPECT_FALSE(postedDuringWork) << "something besides synchronous calls was dispatched";
  EXPECT_TRUE(PumpUntil([&] { return posted.load(); }));
  job.reset();
}

TEST(PostedCall, NeverWaitsForTheUiThreadAndRunsOnceForManyRequests) {
  int runs = 0;
  std::atomic<int> newest{0};
  int seen = 0;
  TPostedCall draw([&] {
    ++runs;
    seen = newest;
  });
  // The UI thread does not look at its messages while the worker asks.
  std::atomic<bool> asked{false};
  auto worker = std::make_unique<LambdaThread>([&](LambdaThread*) {
    for (int i = 1; i <= 1000; ++i) {
      newest = i;
      draw.Request();
    }
    asked = true;
  });
  worker->Start();
  for (int i = 0; i < 300 && !asked; ++i) Sleep(10);
  EXPECT_TRUE(asked) << "a request waited for the window";
  worker.reset();
  EXPECT_TRUE(PumpUntil([&] { return runs > 0; }));
  Application.ProcessMessages();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(seen, 1000);
  draw.Request();  // the next request runs it again
  EXPECT_TRUE(PumpUntil([&] { return runs == 2; }));
}

TEST(Thread, MessageBoxFromAWorkerIsShownByTheUiThread) {
  // The box is answered by a timer of the UI thread: it can only close it
  // when the UI thread owns it.
  int answer = -1;
  std::atomic<bool> done{false};
  struct Closer {
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
      HWND box = FindWindowW(L"#32770", harness::kBoxCaption);
      if (box && GetWindowThreadProcessId(box, nullptr) == GetCurrentThreadId()) {
        PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
      }
    }
  };
  UINT_PTR timer = SetTimer(nullptr, 0, 50, Closer::Tick);
  auto thread = std::make_unique<LambdaThread>([&](LambdaThread*) {
    answer = Application.ShowMessage(L"测试", MB_ICONWARNING | MB_OKCANCEL);
    done = true;
  });
  thread->Start();
  bool finished = PumpUntil([&] { return done.load(); });
  KillTimer(nullptr, timer);
  ASSERT_TRUE(finished);
  thread.reset();
  EXPECT_EQ(answer, IDCANCEL);
}

}  // namespace
