// One run of several pushes, judged from adb's words: only a file with its
// own success line and no error line naming it arrived, and in later
// clients' form only when the run read every answer of the device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/adb/AdbCommands.h"
#include "bridge/adb/AdbQuoting.h"
#include "bridge/adb/PushBatch.h"
#include "tests/fakeadb/MsArgv.h"
#include "tests/fakeadb/ShellWords.h"

namespace {

using Args = std::vector<std::wstring>;
using Verdicts = std::vector<bool>;

const std::vector<PushBatchFile> kFiles = {
    {L"C:\\pkg\\sdcard\\a.txt", L"/sdcard/d/a.txt"},
    {L"C:\\pkg\\sdcard\\it's b.txt", L"/sdcard/d/it's b.txt"},
    {L"C:\\pkg\\sdcard\\c.txt", L"/sdcard/d/c.txt"},
};

// adb.exe 1.0.40's lines for a file that arrived.
std::wstring Arrived40(const PushBatchFile& f) {
  return L"[100%] " + f.remote + L"\r\n" + f.local + L": 1 file pushed. 0.5 MB/s (2048 bytes in 0.004s)\r\n";
}
std::wstring Arrived41(const PushBatchFile& f) {
  return f.local + L": 1 file pushed, 0 skipped. 0.5 MB/s (2048 bytes in 0.004s)\n";
}
std::wstring Refused(const PushBatchFile& f, const std::wstring& why) {
  return L"adb: error: failed to copy '" + f.local + L"' to '" + f.remote + L"': " + why + L"\r\n";
}

struct Case {
  const char* what;
  std::wstring output;
  Verdicts arrived;
};

TEST(PushBatch, OnlyFilesWithTheirOwnSuccessLineAndNoErrorArrived) {
  const auto& f = kFiles;
  const std::vector<Case> cases = {
      {"1.0.40, all arrived",
       Arrived40(f[0]) + Arrived40(f[1]) + Arrived40(f[2]) + L"3 files pushed. 0.5 MB/s\r\n",
       {true, true, true}},
      // A refusal: "bytes in" on its own line, then the next file is lost and adb exits without a total.
      {"1.0.40, refused in the middle",
       Arrived40(f[0]) + L"[100%] " + f[1].remote + L"\r\n" + Refused(f[1], L"remote Permission denied") + f[1].local +
           L": 0 files pushed. 0.0 MB/s (2048 bytes in 0.004s)\r\n" + Refused(f[2], L"no response: Success"),
       {true, false, false}},
      {"1.0.40, an empty file's summary has no rate",
       f[0].local + L": 1 file pushed.\r\n" + Arrived40(f[1]) + Arrived40(f[2]) + L"3 files pushed.\r\n",
       {true, true, true}},
      {"1.0.41, refused, the rest reported failed",
       Arrived41(f[0]) + Refused(f[1], L"remote Permission denied") + f[1].local + L": 0 files pushed, 0 skipped.\n" +
           Refused(f[2], L"couldn't read from device") + L"1 file pushed, 0 skipped. 0.1 MB/s\n",
       {true, false, false}},
      // Clients that read the device's answers at the end name the refused file there.
      {"answers read at the end",
       Arrived41(f[0]) + Arrived41(f[1]) + Arrived41(f[2]) + Refused(f[1], L"remote No space left on device") +
           L"3 files pushed, 0 skipped.\n",
       {true, false, true}},
      // Cut short before the answers were read: nothing of that form is sure.
      {"later form without its total",
       Arrived41(f[0]) + Arrived41(f[1]) + Refused(f[2], L"remote Permission denied"),
       {false, false, false}},
      {"later form, an error naming no file",
       Arrived41(f[0]) + Arrived41(f[1]) + Arrived41(f[2]) + L"adb: error: 65544-byte write failed: Broken pipe\n" +
           L"3 files pushed, 0 skipped.\n",
       {false, false, false}},
      {"a local file adb cannot read",
       Arrived40(f[0]) + L"adb: error: cannot stat '" + f[1].local + L"': No such file or directory\r\n" +
           Arrived40(f[2]) + L"2 files pushed.\r\n",
       {true, false, true}},
      {"the folder is missing", L"adb: error: target '/sdcard/d/' is not a directory\r\n", {false, false, false}},
      {"the device is gone", L"adb: device 'S' not found\r\n", {false, false, false}},
      {"nothing at all", L"", {false, false, false}},
      // A line for a path not in the run, and a summary cut short, count for nothing.
      {"other paths and cut lines",
       L"C:\\pkg\\sdcard\\a.txt.bak: 1 file pushed.\r\n" + f[1].local + L": 1 file pus\r\n" + f[2].local +
           L": 1 file pushed.x\r\n",
       {false, false, false}},
      // adb.exe 1.0.40 read the local name otherwise (a blank after a folder that is not ASCII):
      // the file went to another device path, its own line notwithstanding.
      {"1.0.40 named another device file",
       Arrived40(f[0]) + L"[100%] /sdcard/d/it's\r\n" + f[1].local +
           L": 1 file pushed. 0.5 MB/s (2048 bytes in 0.004s)\r\n" + Arrived40(f[2]) + L"3 files pushed. 0.5 MB/s\r\n",
       {true, false, true}},
      // Without the device file named on the way, 1.0.40's line is sure only with the closing total.
      {"1.0.40 without progress lines, cut short",
       f[0].local + L": 1 file pushed. 1.0 MB/s (5 bytes in 0.001s)\r\n" + Refused(f[1], L"no response: Success"),
       {false, false, false}},
      {"lone CRs and doubled line ends",
       L"[100%] " + f[0].remote + L"\r\r\n" + f[0].local + L": 1 file pushed. 1.0 MB/s (5 bytes in 0.001s)\r\r\n",
       {true, false, false}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PushBatchArrived(c.output, kFiles), c.arrived) << c.what;
    // The same output in pieces of every size: the same verdicts.
    for (size_t piece : {1, 2, 7}) {
      PushBatchReader reader(kFiles);
      for (size_t at = 0; at < c.output.size(); at += piece) reader.Feed(std::wstring_view(c.output).substr(at, piece));
      reader.End();
      Verdicts got;
      for (size_t i = 0; i < kFiles.size(); ++i) got.push_back(reader.Arrived(i));
      EXPECT_EQ(got, c.arrived) << c.what << ", in pieces of " << piece;
    }
  }
}

TEST(PushBatch, FollowsTheFileAdbIsOnAndNeverGoesBack) {
  PushBatchReader reader(kFiles);
  EXPECT_EQ(reader.current(), 0u);
  EXPECT_TRUE(reader.Feed(L"[ 40%] " + kFiles[0].remote + L"\r\n"));
  EXPECT_EQ(reader.current(), 0u);
  EXPECT_EQ(reader.percent(), 40);
  // The next file's progress line: adb is on it.
  EXPECT_TRUE(reader.Feed(L"[ 10%] " + kFiles[1].remote + L"\r\n"));
  EXPECT_EQ(reader.current(), 1u);
  EXPECT_EQ(reader.percent(), 10);
  // A late line of an earlier file moves nothing back.
  EXPECT_FALSE(reader.Feed(L"[ 90%] " + kFiles[0].remote + L"\r\n"));
  EXPECT_EQ(reader.current(), 1u);
  // A file's summary (1.0.41 prints only those): the next one is under way.
  EXPECT_TRUE(reader.Feed(Arrived41(kFiles[1])));
  EXPECT_EQ(reader.current(), 2u);
  EXPECT_TRUE(reader.Feed(Arrived41(kFiles[2])));
  EXPECT_EQ(reader.current(), 3u);
  // An empty file's progress form names it too.
  PushBatchReader empty(kFiles);
  EXPECT_TRUE(empty.Feed(L"[   ?] " + kFiles[2].remote + L": 0/?\r\n"));
  EXPECT_EQ(empty.current(), 2u);
}

TEST(BatchCommands, EveryFolderOneShWordAndEveryFileOneArgument) {
  const Args folders = {L"/sdcard/a b", L"/sdcard/a b/it's \"x\"", L"/sdcard/a b/$(reboot);`id`", L"/sdcard/中文 😀\\"};
  const Args split = fakeadb::SplitWindowsCommandLine(MkdirCommand(L"S", folders));
  ASSERT_EQ(split.size(), 5u);
  EXPECT_EQ(Args(split.begin(), split.begin() + 4), (Args{L"adb", L"-s", L"S", L"shell"}));
  const auto words = fakeadb::ParseShellWords(split[4]);
  EXPECT_TRUE(words.Safe());
  Args expected = {L"mkdir"};
  expected.insert(expected.end(), folders.begin(), folders.end());
  EXPECT_EQ(words.words, expected);
  // One folder: the single form as it always was.
  EXPECT_EQ(MkdirCommand(L"S", Args{L"/sdcard/x"}), MkdirCommand(L"S", L"/sdcard/x"));

  const Args locals = {L"C:\\p q\\a.txt", L"C:\\p q\\\"b\".txt", L"C:\\p\\c\\\\", L"C:\\p\\$x;y"};
  Args pushed = {L"adb", L"-s", L"S", L"push"};
  pushed.insert(pushed.end(), locals.begin(), locals.end());
  pushed.push_back(L"/sdcard/d e/");
  EXPECT_EQ(fakeadb::SplitWindowsCommandLine(PushCommand(L"S", locals, L"/sdcard/d e/")), pushed);
}

TEST(BatchCommands, RunsStayWithinTheCommandLineLimit) {
  // Long names: a folder of them needs several runs, each within the limit, none lost.
  Args folders, locals;
  for (int i = 0; i < 300; ++i) {
    const std::wstring name = std::wstring(200, L'n') + L" \"" + std::to_wstring(i) + L"\"";
    folders.push_back(L"/sdcard/" + name);
    locals.push_back(L"C:\\pkg\\sdcard\\" + name);
  }
  const auto runs = MkdirRuns(L"emulator-5554", folders);
  ASSERT_GT(runs.size(), 1u);
  Args all;
  for (const auto& run : runs) {
    const std::wstring line = MkdirCommand(L"emulator-5554", run);
    EXPECT_LE(line.size(), kCommandLineLimit);
    // Full: one more folder would not have fitted.
    if (&run != &runs.back()) {
      Args more = run;
      more.push_back(folders[all.size() + run.size()]);
      EXPECT_GT(MkdirCommand(L"emulator-5554", more).size(), kCommandLineLimit);
    }
    all.insert(all.end(), run.begin(), run.end());
  }
  EXPECT_EQ(all, folders);

  size_t first = 0, runCount = 0;
  while (first < locals.size()) {
    const size_t n = PushRunLength(L"S", locals, first, L"/sdcard/d/", 1000);
    ASSERT_GE(n, 1u);
    const Args run(locals.begin() + first, locals.begin() + first + n);
    EXPECT_LE(PushCommand(L"S", run, L"/sdcard/d/").size(), kCommandLineLimit);
    if (first + n < locals.size()) {
      Args more = run;
      more.push_back(locals[first + n]);
      EXPECT_GT(PushCommand(L"S", more, L"/sdcard/d/").size(), kCommandLineLimit);
    }
    first += n;
    ++runCount;
  }
  EXPECT_GT(runCount, 1u);
  // The count cap holds where the line would take more.
  EXPECT_EQ(PushRunLength(L"S", Args(50, L"C:\\a.txt"), 0, L"/sdcard/", 20), 20u);
  EXPECT_EQ(PushRunLength(L"S", Args(50, L"C:\\a.txt"), 45, L"/sdcard/", 20), 5u);
}

// A run of whole folders: a folder counts only when the run ended well and
// its closing line counts each of its files; 1.0.41 counts a refused file too.
const std::vector<PushTreeSource> kTrees = {
    {L"C:\\pkg\\sdcard\\res0", {L"/sdcard/res0/a.dat", L"/sdcard/res0/sub/b.dat"}},
    {L".\\res1", {L"/sdcard/res1/c.dat"}},
};

struct TreeCase {
  const char* what;
  std::wstring output;
  bool exitedWell;
  Verdicts arrived;
};

TEST(PushTree, AFolderCountsOnlyWithItsFullCountInARunThatEndedWell) {
  const std::wstring whole0 = L"C:\\pkg\\sdcard\\res0\\: 2 files pushed. 0.5 MB/s (4096 bytes in 0.008s)\r\n";
  const std::wstring whole1 = L".\\res1\\: 1 file pushed. 0.5 MB/s (2048 bytes in 0.004s)\r\n";
  const std::wstring lines0 = L"[ 33%] /sdcard/res0/a.dat: 100%\r\n[ 66%] /sdcard/res0/sub/b.dat: 100%\r\n";
  const std::vector<TreeCase> cases = {
      {"1.0.40, both folders whole",
       lines0 + whole0 + L"[100%] /sdcard/res1/c.dat: 100%\r\n" + whole1 +
           L"3 files pushed. 0.5 MB/s (6144 bytes in 0.012s)\r\n",
       true,
       {true, true}},
      {"1.0.41, both folders whole",
       L"C:\\pkg\\sdcard\\res0\\: 2 files pushed, 0 skipped. 0.5 MB/s (4096 bytes in 0.008s)\n"
       L".\\res1\\: 1 file pushed, 0 skipped.\n",
       true,
       {true, true}},
      {"an empty folder skipped with a warning changes nothing",
       L"adb: warning: skipping empty directory 'C:\\pkg\\sdcard\\res0\\e\\'\r\n" + lines0 +
           L"C:\\pkg\\sdcard\\res0\\: 2 files pushed. 1 file skipped. 0.5 MB/s (4096 bytes in 0.008s)\r\n" + whole1,
       true,
       {true, true}},
      {"1.0.40 refused the second folder's file: no closing line there, exit 1",
       lines0 + whole0 + L"adb: error: failed to copy '.\\res1\\c.dat' to '/sdcard/res1/c.dat': remote denied\r\n",
       false,
       {false, false}},
      {"1.0.41 counts a refused file in its closing line",
       L"adb: error: failed to copy 'C:\\pkg\\sdcard\\res0\\a.dat' to '/sdcard/res0/a.dat': remote denied\n"
       L"C:\\pkg\\sdcard\\res0\\: 2 files pushed, 0 skipped.\n.\\res1\\: 1 file pushed, 0 skipped.\n",
       false,
       {false, false}},
      {"a count short of the folder's files (a file adb could not list)",
       L"C:\\pkg\\sdcard\\res0\\: 1 file pushed. 0.5 MB/s (2048 bytes in 0.004s)\r\n" + whole1,
       true,
       {false, true}},
      {"a count beyond them (a file that came after the walk)",
       L"C:\\pkg\\sdcard\\res0\\: 3 files pushed.\r\n" + whole1,
       true,
       {false, true}},
      {"an error line of any kind, exit code 0 all the same",
       whole0 + L"error: closed\r\n" + whole1,
       true,
       {false, false}},
      {"a closing line of another folder's name",
       L"C:\\pkg\\sdcard\\res00\\: 2 files pushed.\r\n" + whole1,
       true,
       {false, true}},
      {"the exit code says it failed", whole0 + whole1, false, {false, false}},
  };
  for (const auto& c : cases) {
    PushTreeReader reader(kTrees);
    // In pieces that cut lines anywhere, as a pipe hands them over.
    for (size_t at = 0; at < c.output.size(); at += 7) reader.Feed(std::wstring_view(c.output).substr(at, 7));
    reader.End();
    Verdicts arrived;
    for (size_t s = 0; s < kTrees.size(); ++s) arrived.push_back(reader.Arrived(s, c.exitedWell));
    EXPECT_EQ(arrived, c.arrived) << c.what;
  }
}

TEST(PushTree, CountsTheFilesAdbNamesOnceEach) {
  PushTreeReader reader(kTrees);
  EXPECT_TRUE(reader.Feed(L"[ 10%] /sdcard/res0/sub/b.dat: 40%\r\n"));
  EXPECT_EQ(reader.named(), 1u);
  EXPECT_EQ(reader.onSource(), 0u);
  EXPECT_EQ(reader.onFile(), 1u);
  EXPECT_EQ(reader.percent(), 40);
  EXPECT_TRUE(reader.Feed(L"[ 20%] /sdcard/res0/sub/b.dat: 100%\r\n"));
  EXPECT_EQ(reader.named(), 1u);
  EXPECT_EQ(reader.percent(), 100);
  EXPECT_FALSE(reader.Feed(L"[ 30%] /sdcard/elsewhere.dat: 100%\r\n"));
  EXPECT_TRUE(reader.Feed(L"[ 90%] /sdcard/res1/c.dat: 0/?\r\n"));
  EXPECT_EQ(reader.named(), 2u);
  EXPECT_EQ(reader.onSource(), 1u);
  EXPECT_EQ(reader.percent(), 0);
}

}  // namespace
