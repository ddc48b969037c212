// Status relay: texts per second through ShowState into a shown window's
// label, how long the window takes to answer meanwhile, and what the
// progress texts add to the upload of a 10,000-file tree: one text and one
// fast adb run per file, both measured here.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "ManyRuns.h"
#include "RelayWindow.h"
#include "bridge/UnitAdb.h"
#include "tests/harness/Texts.h"
#include "jobs/qvThread.h"
#include "platform/Application.h"

namespace {

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

int wmain() {
  // The share per text is the same for any count; 2,000 keep the run short.
  const int kTexts = 2000;
  Application.Initialize();
  auto* form = Application.CreateForm<bench::RelayForm>();
  form->Show();

  std::atomic<bool> done{false};
  std::atomic<double> worstAnswer{0};
  // Another thread asks the window for an answer every 10 ms, as Windows does
  // when it decides whether a window hangs.
  std::thread probe([&] {
    while (!done) {
      const auto asked = Clock::now();
      DWORD_PTR result = 0;
      SendMessageTimeoutW(form->Handle(), WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
      worstAnswer = std::max(worstAnswer.load(), Since(asked));
      Sleep(10);
    }
  });

  const auto start = Clock::now();
  double relaySeconds = 0;
  bench::RunOnWorker([&](TThread* self) {
    for (int i = 1; i <= kTexts; ++i) {
      ShowState(self, form, harness::UploadingStatus(i, kTexts));
    }
    relaySeconds = Since(start);
    done = true;
  });
  probe.join();

  const double perRun = harness::FastAdbRunSeconds(L"bench_relay");
  // A 10,000-file tree: 10,000 texts and 10,000 pushes.
  const double share = relaySeconds / (relaySeconds + kTexts * perRun);
  std::printf("status relay: %d texts in %.2f s (%.0f texts/s); a fast adb run %.1f ms\n", kTexts, relaySeconds,
              kTexts / relaySeconds, perRun * 1000);
  std::printf("%-44s %12.0f %-6s\n", "texts per second through ShowState", kTexts / relaySeconds, "1/s");
  const double worst = worstAnswer.load() * 1000;
  std::printf("%-44s %12.3f %-6s (goal %s)  %s\n", "longest wait for the window's answer", worst, "ms", "<= 100 ms",
              worst <= 100 ? "met" : "NOT MET");
  std::printf("%-44s %12.3f %-6s (goal %s)  %s\n", "progress texts' share of a 10,000-file upload", share * 100, "%",
              "<= 5 %", share <= 0.05 ? "met" : "NOT MET");
  std::fflush(stdout);
  ExitProcess(0);
}
