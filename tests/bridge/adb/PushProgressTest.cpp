// adb 1.0.40's "[ NN%] REMOTE" lines, read in whatever pieces the pipe hands over.
#include <gtest/gtest.h>

#include <string>

#include "bridge/adb/PushProgress.h"

namespace {

// What adb.exe 1.0.40 printed for a 3-chunk push into a pipe, then its summary.
const std::wstring kOutput =
    L"[ 33%] /sdcard/Android/obb/com.x/main.1.com.x.obb\r\n"
    L"[ 66%] /sdcard/Android/obb/com.x/main.1.com.x.obb\r\n"
    L"[100%] /sdcard/Android/obb/com.x/main.1.com.x.obb\r\n"
    L"C:\\pkg\\main.1.com.x.obb: 1 file pushed. 2.1 MB/s (196608 bytes in 0.090s)\r\n";

TEST(PushPercentReader, ReadsTheLinesInAnySplit) {
  for (size_t piece = 1; piece <= kOutput.size(); ++piece) {
    PushPercentReader reader;
    int rises = 0;
    for (size_t at = 0; at < kOutput.size(); at += piece) rises += reader.Feed(kOutput.substr(at, piece)) ? 1 : 0;
    EXPECT_EQ(reader.percent(), 100) << piece;
    // A piece that ends several lines raises it once.
    if (piece == 1) {
      EXPECT_EQ(rises, 3);
    }
    EXPECT_GE(rises, 1) << piece;
  }
}

TEST(PushPercentReader, TakesNothingElseForProgress) {
  struct Case {
    const wchar_t* output;
    int percent;
  };
  const Case cases[] = {
      {L"", 0},
      {L"C:\\pkg\\a.obb: 1 file pushed, 0 skipped. 2.1 MB/s (10 bytes in 0.005s)\r\n", 0},  // adb 1.0.41+
      {L"[  5%] /sdcard/a\n", 5},
      {L"[ 42%] /sdcard/a", 42},  // still waiting for its line end: not yet
      {L"x[ 42%] /sdcard/a\r\n", 0},
      {L"[ 4x%] /sdcard/a\r\n", 0},
      {L"[142%] /sdcard/a\r\n", 0},
      {L"[    ] /sdcard/a\r\n", 0},
      {L"[ 60%] /sdcard/a\r\n[ 20%] /sdcard/b\r\n", 60},  // never back
      {L"[ 30%] /sdcard/a\r[ 70%] /sdcard/a\r", 70},      // a console's bare CRs end lines too
      {L"adb: error: failed to copy 'a' to 'b': remote couldn't create file: Permission denied\r\n", 0},
  };
  for (const Case& c : cases) {
    PushPercentReader reader;
    reader.Feed(c.output);
    reader.Feed(L"");
    if (std::wstring(c.output) == L"[ 42%] /sdcard/a") {
      EXPECT_EQ(reader.percent(), 0);
      reader.Feed(L"\r\n");
    }
    EXPECT_EQ(reader.percent(), c.percent) << std::wstring(c.output).size();
  }
}

TEST(PushPercentReader, AVeryLongLineCostsOnlyItsStart) {
  PushPercentReader reader;
  reader.Feed(L"[ 10%] ");
  for (int i = 0; i < 1000; ++i) reader.Feed(std::wstring(1000, L'x'));
  reader.Feed(L"\r\n[ 20%");
  EXPECT_EQ(reader.percent(), 10);
  reader.Feed(L"] /sdcard/b\r\n");
  EXPECT_EQ(reader.percent(), 20);
}

}  // namespace
