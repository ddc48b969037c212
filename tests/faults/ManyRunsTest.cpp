// Many adb runs in one process leave its handle count and memory flat.
// tools/bench runs 10,000; here as many as fit in about 25 seconds.
#include <gtest/gtest.h>

#include "ManyRuns.h"

namespace {

TEST(ManyAdbRuns, HandlesAndMemoryStayFlat) {
  const auto result = harness::PushRepeatedly(L"many_runs", 100000, 25.0, 20);
  ASSERT_GE(result.samples.size(), 3u) << "too few runs: " << result.runs;
  EXPECT_EQ(result.failures, 0);
  const auto& first = result.samples[1];
  const auto& last = result.samples.back();
  // A handle per run would add hundreds; a little slack for the heap and
  // Wine's own bookkeeping.
  EXPECT_LE(last.handles, first.handles + 16) << result.runs << " runs";
  EXPECT_LE(last.privateBytes, first.privateBytes + 4u * 1024 * 1024) << result.runs << " runs";
  std::printf("%d runs in %.1f s; handles %lu -> %lu, private bytes %zu -> %zu\n", result.runs, result.seconds,
              first.handles, last.handles, static_cast<std::size_t>(first.privateBytes),
              static_cast<std::size_t>(last.privateBytes));
}

}  // namespace
