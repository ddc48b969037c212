// One window's bar for the jobs it runs at once: the sum of their bytes, the
// error state once any of them failed, the taskbar button until the last one
// is over, and a fresh start for the next batch.
#include <gtest/gtest.h>

#include "jobs/ProgressSum.h"
#include "jobs/UploadMeter.h"

namespace {

constexpr int kFull = ProgressSum::kRange;

TEST(ProgressSum, TwoJobsShowTheirCombinedBytesAndTheButtonStaysUntilTheLastEnds) {
  ProgressSum sum;
  const int big = sum.Join(3000);
  sum.Move(big, 1500);
  EXPECT_EQ(sum.Now().position, kFull / 2);
  const int small = sum.Join(1000);  // a second device, started meanwhile
  EXPECT_EQ(sum.Now().position, kFull * 1500 / 4000);
  sum.Move(small, 1000);
  EXPECT_EQ(sum.Now().position, kFull * 2500 / 4000);
  sum.Finish(small, true);
  sum.End(small);
  ProgressSum::Shown shown = sum.Now();
  EXPECT_TRUE(shown.running) << "the button was cleared while a job still ran";
  EXPECT_EQ(shown.position, kFull * 2500 / 4000) << "an ended job's bytes still count";
  sum.Move(big, 2999);
  sum.Finish(big, true);
  EXPECT_EQ(sum.Now().position, kFull);
  sum.End(big);
  shown = sum.Now();
  EXPECT_FALSE(shown.running);
  EXPECT_FALSE(shown.failed);
  EXPECT_EQ(shown.position, kFull) << "the bar keeps its place";
}

TEST(ProgressSum, OneFailedJobMarksTheBatchUntilANewOneStarts) {
  ProgressSum sum;
  const int failing = sum.Join(1000);
  const int good = sum.Join(1000);
  sum.Move(failing, 400);
  sum.Finish(failing, false);
  sum.Move(failing, 900);  // nothing moves after its end
  sum.End(failing);
  EXPECT_TRUE(sum.Now().failed);
  EXPECT_TRUE(sum.Now().running);
  sum.Finish(good, true);
  sum.End(good);
  EXPECT_EQ(sum.Now().position, kFull * 1400 / 2000);
  EXPECT_TRUE(sum.Now().failed);
  EXPECT_FALSE(sum.Now().running);

  // The next job starts afresh; the old tickets say nothing any more.
  const int next = sum.Join(500);
  sum.Finish(failing, false);
  sum.Move(good, 1000);
  const ProgressSum::Shown shown = sum.Now();
  EXPECT_EQ(shown.position, 0);
  EXPECT_FALSE(shown.failed);
  EXPECT_TRUE(shown.running);
  sum.Move(next, 250);
  EXPECT_EQ(sum.Now().position, kFull / 2);
}

TEST(ProgressSum, JobsOfNothingAndBytesBeyondTheWhole) {
  struct Case {
    const char* what;
    uint64_t total;
    uint64_t moved;
    bool success;
    int position;
  };
  const Case cases[] = {
      {"nothing to carry, done well", 0, 0, true, kFull},
      {"nothing to carry, failed", 0, 0, false, 0},
      {"files that grew after they were measured", 100, 250, false, kFull},
      {"bytes of a failed job stay", 1000, 300, false, kFull * 3 / 10},
      {"over 4 GiB", 6ull << 30, 3ull << 30, false, kFull / 2},
  };
  for (const Case& c : cases) {
    ProgressSum sum;
    const int job = sum.Join(c.total);
    sum.Move(job, c.moved);
    sum.Finish(job, c.success);
    sum.End(job);
    EXPECT_EQ(sum.Now().position, c.position) << c.what;
  }
  // Eight devices of 4 TB each: no overflow on the way.
  ProgressSum sum;
  for (int i = 0; i < 8; ++i) sum.Move(sum.Join(4'000'000'000'000ull), 1'000'000'000'000ull);
  EXPECT_EQ(sum.Now().position, kFull / 4);
}

TEST(ProgressSum, AJobThatNeverSaidHowItEndedEndsTheBatchToo) {
  // The window's job that ended by an exception is finished as failed by its
  // upload progress; a bare End still lets the button go.
  ProgressSum sum;
  const int job = sum.Join(100);
  sum.Move(job, 10);
  sum.End(job);
  EXPECT_FALSE(sum.Now().running);
  EXPECT_EQ(sum.Now().position, kFull / 10);
}

TEST(ProgressSum, TakesTheMetersBytesByTheMetersRules) {
  UploadMeter meter(4000);
  ProgressSum sum;
  const int job = sum.Join(meter.total());
  meter.BeginFile(3000);
  meter.FilePercent(50);
  meter.FilePercent(20);  // a late, lower line takes nothing back
  EXPECT_EQ(meter.Bytes(), 1500u);
  meter.EndFile(false);   // failed: keeps what was reported of it
  meter.BeginFile(5000);  // grew since it was measured
  meter.EndFile(true);
  EXPECT_EQ(meter.Bytes(), 4000u);
  sum.Move(job, meter.Bytes());
  EXPECT_EQ(sum.Now().position, meter.Position());

  UploadMeter well(0);
  well.Finish(true);
  EXPECT_EQ(well.Bytes(), 0u);
  UploadMeter full(700);
  full.BeginFile(100);
  full.EndFile(true);
  full.Finish(true);
  EXPECT_EQ(full.Bytes(), 700u) << "an upload that ended well counts whole";
}

}  // namespace
