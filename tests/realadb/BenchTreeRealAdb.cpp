// The figure of a tree of many small files with Google's adb.exe under Wine:
// the whole unattended upload of 1,000 files of 2 KB in 20 folders against
// one "adb push LOCALDIR DEVICEDIR" of the same tree, both in this run; and
// beside it the cost of one adb run per file and per folder, as uploads went
// before several files went in one run. Run by tools/bench through
// run_tests.py (not a test: it prints figures).
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "PlainRun.h"
#include "RealAdbJobs.h"
#include "bridge/UnitAdb.h"
#include "bridge/adb/AdbCommands.h"
#include "bridge/adb/AdbQuoting.h"

namespace {

constexpr int kFolders = 20;
constexpr int kFilesPerFolder = 50;

class BenchTreeRealAdb : public RealAdbJobTest {
 protected:
  BenchTreeRealAdb() : RealAdbJobTest("bench") {}

  // adb.exe in the package, run the plain way: its wall seconds.
  double AdbSeconds(const std::wstring& arguments) {
    return bench::TimeSeconds(
        [&] { PlainRun(package.path() + L"adb.exe", L"adb " + arguments, package.path(), false); });
  }
};

TEST_F(BenchTreeRealAdb, TreeOfSmallFiles) {
  // Only the tree: no OBB files, no tutorial to open.
  for (const auto& f : harness::ObbFiles()) DeleteFileW((package.path() + f.relative).c_str());
  DeleteFileW((package.path() + L"使用教程游戏前必看.txt").c_str());
  harness::RemoveTree(package.path() + L"sdcard\\");
  std::vector<std::wstring> relatives;
  for (int d = 0; d < kFolders; ++d) {
    for (int f = 0; f < kFilesPerFolder; ++f) {
      const std::wstring relative = L"res" + std::to_wstring(d) + L"\\file" + std::to_wstring(f) + L".dat";
      ASSERT_TRUE(package.WriteFile(L"sdcard\\" + relative, std::string(2048, char('a' + f % 26))));
      relatives.push_back(relative);
    }
  }

  // The whole run, and within it the upload: from the job's first folder
  // text to its "finishing" text, as the progress window shows them.
  ASSERT_TRUE(run.Start(package, L" x"));
  const auto started = std::chrono::steady_clock::now();
  HWND window = run.WaitWindow(harness::kProgressCaption, 30000);
  ASSERT_NE(window, nullptr);
  HWND label = harness::FindLowestLabel(window, L"");
  const auto since = [&started] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  };
  double uploadFrom = -1, uploadTo = -1, wholeRun = -1;
  std::vector<std::wstring> seen;
  const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, run.id());
  for (int i = 0; i < 60000 && wholeRun < 0; ++i) {
    const std::wstring text = drive::ReadText(label);
    if (seen.empty() || seen.back() != text) seen.push_back(text);
    if (uploadFrom < 0 && text == L"状态:正在创建数据包目录...") uploadFrom = since();
    // The last texts ("finishing", then "done") go by too quickly to be
    // seen every time: the upload has ended at the first text that is none of its own
    // (or none at all, once the window has closed).
    const bool uploadText = text == L"状态:正在创建数据包目录..." || text == L"状态:正在复制数据包到模拟器或手机..." ||
                            text.rfind(L"状态:正在上传数据包(", 0) == 0;
    if (uploadTo < 0 && uploadFrom >= 0 && !uploadText) uploadTo = since();
    if (WaitForSingleObject(process, 5) == WAIT_OBJECT_0) wholeRun = since();
  }
  CloseHandle(process);
  ASSERT_GT(wholeRun, 0) << "the run did not end";
  if (uploadFrom >= 0 && uploadTo < 0) uploadTo = wholeRun;  // it ended between two looks
  std::string texts;
  for (const auto& text : seen) texts += WideToUtf8(text) + "\n";
  ASSERT_TRUE(uploadFrom >= 0 && uploadTo > uploadFrom) << "the upload's texts were not seen:\n" << texts;
  const double uploadSeconds = uploadTo - uploadFrom;
  int arrived = 0;
  for (const auto& relative : relatives) {
    std::wstring device = L"/sdcard/" + relative;
    for (auto& c : device) c = c == L'\\' ? L'/' : c;
    arrived += DeviceFileExists(this->device, device) ? 1 : 0;
  }
  ASSERT_EQ(arrived, kFolders * kFilesPerFolder) << "not every file arrived";

  // The same tree in one adb push, to a folder of its own, three times.
  const std::wstring serial = device.serial;
  std::vector<double> tree;
  for (int i = 0; i < 3; ++i) {
    tree.push_back(AdbSeconds(L"-s " + serial + L" push " + QuoteArgument(package.path() + L"sdcard") +
                              L" /sdcard/whole" + std::to_wstring(i)));
  }
  const double treeSeconds = bench::Median(tree);

  // One run per file, as before: 50 files timed and counted for 1,000, and one mkdir run per folder.
  std::vector<double> single;
  for (int f = 0; f < kFilesPerFolder; ++f) {
    single.push_back(AdbSeconds(PushCommand(serial, package.path() + L"sdcard\\" + relatives[f],
                                            L"/sdcard/res0/file" + std::to_wstring(f) + L".dat")
                                    .substr(4)));
  }
  const double mkdirSeconds = AdbSeconds(MkdirCommand(serial, L"/sdcard/res0/").substr(4));
  const double perFileSeconds = bench::Median(single) * relatives.size() + mkdirSeconds * (kFolders + 1);

  std::printf(
      "tree of %zu files in %d folders: unattended run %.2f s (its upload %.2f s), one adb push of the "
      "tree %.2f s, one adb run per file and folder %.1f s\n",
      relatives.size(), kFolders, wholeRun, uploadSeconds, treeSeconds, perFileSeconds);
  const double ratio = uploadSeconds / treeSeconds;
  bench::Report("tree upload (the unattended job's upload / one adb push of the tree)", ratio, "", "<= 2.0",
                ratio <= 2.0);
  std::printf("  beside it: the whole unattended run (start, window, device list, room check) / one adb push: %.2f\n",
              wholeRun / treeSeconds);
  std::printf("  and one adb run per file and folder, as before / one adb push of the tree: %.1f\n",
              perFileSeconds / treeSeconds);
  // Where the upload's time beyond adb's own push goes: the mkdir run, and
  // the counting texts (each waits for the window) seen as adb named the files.
  size_t countTexts = 0;
  for (const auto& text : seen) countTexts += text.rfind(L"状态:正在上传数据包(", 0) == 0 ? 1 : 0;
  std::printf("  within the upload: one mkdir run takes %.2f s; %zu counting texts were seen\n", mkdirSeconds,
              countTexts);
}

}  // namespace
