// The bar of several devices: their bars' mean, never back, and a failure
// of one that keeps the error state while the others go on.
#include <gtest/gtest.h>

#include "jobs/CombinedProgress.h"

namespace {

constexpr int kRange = 1000;

TEST(CombinedProgress, IsTheMeanOfTheDevicesBarsAndNeverGoesBack) {
  const struct {
    const char* what;
    std::vector<std::pair<int, int>> bars;  // position, maximum per device
    int expected;
  } cases[] = {
      {"nothing moved yet", {{0, kRange}, {0, kRange}, {0, kRange}}, 0},
      {"one device half way, two waiting", {{500, kRange}, {0, kRange}, {0, 0}}, 500 / 3},
      {"all full", {{kRange, kRange}, {kRange, kRange}}, kRange},
      {"bars of another range", {{50, 100}, {100, 100}}, 750},
      {"a position past its end counts as the end", {{2000, kRange}, {0, kRange}}, 500},
  };
  for (const auto& c : cases) {
    CombinedProgress combined(c.bars.size());
    for (size_t i = 0; i < c.bars.size(); ++i) combined.Set(i, c.bars[i].first, c.bars[i].second, false);
    EXPECT_EQ(combined.Position(kRange), c.expected) << c.what;
    EXPECT_FALSE(combined.AnyFailed()) << c.what;
  }

  CombinedProgress combined(2);
  combined.Set(0, 800, kRange, false);
  EXPECT_EQ(combined.Position(kRange), 400);
  combined.Set(0, 0, kRange, false);  // a late redraw of an older position
  EXPECT_EQ(combined.Position(kRange), 400);
}

TEST(CombinedProgress, OneFailedDeviceKeepsTheErrorStateWhileTheOthersGoOn) {
  CombinedProgress combined(3);
  combined.Set(1, 300, kRange, true);
  EXPECT_TRUE(combined.AnyFailed());
  combined.Set(1, 300, kRange, false);  // its job then says it is over
  combined.Set(0, kRange, kRange, false);
  combined.Set(2, kRange, kRange, false);
  EXPECT_TRUE(combined.AnyFailed());
  EXPECT_EQ(combined.Position(kRange), (kRange + 300 + kRange) / 3);
  combined.Set(7, kRange, kRange, true);  // no such device: changes nothing
  EXPECT_EQ(combined.Position(kRange), (kRange + 300 + kRange) / 3);
}

}  // namespace
