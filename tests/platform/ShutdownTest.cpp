// Once the main form is gone, no call from a worker runs any more.
#include <gtest/gtest.h>

#include <atomic>

#include "PumpUntil.h"
#include "platform/Application.h"
#include "platform/Thread.h"

namespace {

class CallingThread : public TThread {
 public:
  std::atomic<bool> ran{false};
  std::atomic<int> result{-1};
  std::atomic<int> boxAnswer{-1};
  std::atomic<bool> done{false};

 protected:
  void Execute() override {
    result = Synchronize_([this] { ran = true; }) ? 1 : 0;
    boxAnswer = Application.ShowMessage(L"不应出现", MB_ICONINFORMATION | MB_OK);
    done = true;
  }

 private:
  static bool Synchronize_(const std::function<void()>& proc) { return Application.Synchronize(proc); }
};

TEST(Shutdown, AWorkerWaitingWhenTheMainFormGoesRunsNothing) {
  TForm* main = Application.CreateForm<TForm>();
  ASSERT_NE(main->Handle(), nullptr);

  CallingThread thread;
  thread.Start();
  Sleep(200);  // the worker now waits on a UI thread that does not pump
  DestroyWindow(main->Handle());
  EXPECT_TRUE(Application.Terminated());
  ASSERT_TRUE(PumpUntil([&] { return thread.done.load(); }));
  thread.WaitFor();
  EXPECT_FALSE(thread.ran);
  EXPECT_EQ(thread.result, 0);
  EXPECT_EQ(thread.boxAnswer, 0);  // no box was shown

  bool ranHere = false;
  EXPECT_FALSE(Application.Synchronize([&] { ranHere = true; }));
  EXPECT_FALSE(ranHere);
}

}  // namespace
