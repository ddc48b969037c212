// The bar's position by bytes: files done plus the running file's share,
// never back, never past the end, full only when the upload ended well; and
// how often it is redrawn.
#include <gtest/gtest.h>

#include "jobs/UploadMeter.h"

namespace {

constexpr int kFull = UploadMeter::kRange;

TEST(UploadMeter, CountsBytesOfDoneFilesAndTheRunningFilesShare) {
  UploadMeter meter(4000);  // a big file of 3000 bytes and a small one of 1000
  meter.BeginFile(3000);
  EXPECT_EQ(meter.Position(), 0);
  meter.FilePercent(50);
  EXPECT_EQ(meter.Position(), kFull * 1500 / 4000);
  meter.FilePercent(20);  // a late, lower line takes nothing back
  EXPECT_EQ(meter.Position(), kFull * 1500 / 4000);
  meter.EndFile(true);
  EXPECT_EQ(meter.Position(), kFull * 3000 / 4000);
  meter.BeginFile(1000);  // an adb without progress lines: the file counts at its end
  EXPECT_EQ(meter.Position(), kFull * 3000 / 4000);
  meter.EndFile(true);
  meter.Finish(true);
  EXPECT_EQ(meter.Position(), kFull);
}

TEST(UploadMeter, AFailedFileKeepsWhatWasShownAndTheBarEndsShort) {
  UploadMeter meter(2000);
  meter.BeginFile(1000);
  meter.FilePercent(40);
  meter.EndFile(false);
  const int afterFailure = meter.Position();
  EXPECT_EQ(afterFailure, kFull * 400 / 2000);
  meter.BeginFile(1000);
  meter.EndFile(true);
  EXPECT_EQ(meter.Position(), kFull * 1400 / 2000);
  meter.Finish(false);
  EXPECT_EQ(meter.Position(), kFull * 1400 / 2000);
}

TEST(UploadMeter, NeverPassesTheEnd) {
  // Files that grew after they were measured, and a percent beyond 100.
  UploadMeter meter(100);
  meter.BeginFile(80);
  meter.FilePercent(250);
  meter.EndFile(true);
  meter.BeginFile(80);
  meter.EndFile(true);
  EXPECT_EQ(meter.Position(), kFull);
  meter.Finish(false);
  EXPECT_EQ(meter.Position(), kFull);
}

TEST(UploadMeter, NothingToCarryStillEndsFull) {
  UploadMeter meter(0);  // only empty files
  meter.BeginFile(0);
  meter.FilePercent(100);
  meter.EndFile(true);
  EXPECT_EQ(meter.Position(), 0);
  meter.Finish(true);
  EXPECT_EQ(meter.Position(), kFull);
}

TEST(UploadMeter, LargeFilesCountExactly) {
  const uint64_t gb = 1ull << 30;
  UploadMeter meter(3 * gb);
  meter.BeginFile(2 * gb + 1);
  meter.FilePercent(99);
  EXPECT_EQ(meter.Position(), static_cast<int>((2 * gb + 1) * 99 / 100 * kFull / (3 * gb)));
  meter.EndFile(true);
  EXPECT_EQ(meter.Position(), static_cast<int>((2 * gb + 1) * kFull / (3 * gb)));
  // One file of 4 GiB and more: its size and share do not wrap at 32 bits.
  UploadMeter huge(6 * gb);
  huge.BeginFile(5 * gb);
  huge.FilePercent(50);
  EXPECT_EQ(huge.Position(), kFull * 5 / 12);
  huge.EndFile(true);
  EXPECT_EQ(huge.Position(), kFull * 5 / 6);
  huge.BeginFile(4 * gb);  // grew after it was measured
  huge.FilePercent(1);
  EXPECT_EQ(huge.Position(), static_cast<int>((5 * gb + 4 * gb / 100) * kFull / (6 * gb)));
}

TEST(UploadMeter, RedrawsAtEachWholePercentOrAfterAPause) {
  UploadMeter meter(100000);
  EXPECT_TRUE(meter.TakeRedraw(0));  // the empty bar, once
  EXPECT_FALSE(meter.TakeRedraw(1000));
  meter.BeginFile(100000);
  meter.FilePercent(1);  // a whole percent: at once
  EXPECT_TRUE(meter.TakeRedraw(1010));
  meter.EndFile(false);
  meter.BeginFile(500);  // a tenth of a percent...
  meter.EndFile(true);
  EXPECT_FALSE(meter.TakeRedraw(1050));  // ...waits for the pause
  EXPECT_TRUE(meter.TakeRedraw(1110));
  EXPECT_FALSE(meter.TakeRedraw(5000));  // nothing moved
  meter.Finish(true);
  EXPECT_TRUE(meter.TakeRedraw(5001));  // full is always shown
}

TEST(UploadMeter, ManySmallFilesRedrawAboutOncePerPercent) {
  const int files = 10000;
  UploadMeter meter(files * 10ull);
  int redraws = 0;
  for (int i = 0; i < files; ++i) {
    meter.BeginFile(10);
    meter.EndFile(true);
    if (meter.TakeRedraw(static_cast<uint64_t>(i))) ++redraws;  // a file per millisecond
  }
  EXPECT_EQ(meter.Position(), kFull);
  EXPECT_LE(redraws, 100 + files / 100);
  EXPECT_GE(redraws, 100);
}

}  // namespace
