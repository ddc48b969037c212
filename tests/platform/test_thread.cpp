#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "PumpUntil.h"
#include "platform/Application.h"

namespace {

class LambdaThread : public TThread {
public:
  explicit LambdaThread(std::function<void(LambdaThread*)> body, bool* destroyed = nullptr)
      : body_(std::move(body)), destroyed_(destroyed) {}
  ~LambdaThread() override {
    WaitFor();   // before the members the body uses go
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
      Sleep(50);   // the worker must still be waiting afterwards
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

TEST(Thread, MessageBoxFromAWorkerIsShownByTheUiThread) {
  // The box is answered by a timer of the UI thread: it can only close it
  // when the UI thread owns it.
  int answer = -1;
  std::atomic<bool> done{false};
  struct Closer {
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
      HWND box = FindWindowW(L"#32770", L"提示");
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
