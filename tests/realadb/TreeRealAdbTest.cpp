// A package tree of hundreds of small files with hostile names in several
// folders, through Google's adb.exe beside Tarvel.exe: many files go in one
// adb run, and still every file arrives byte for byte, nothing reaches the
// device's sh as an operator, and a file the device refuses in the middle of
// a run is the one file the box counts.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RealAdbJobs.h"
#include "Texts.h"
#include "bridge/UnitAdb.h"

namespace {

struct TreeFile {
  std::wstring relative;  // below the package's sdcard folder
  std::string bytes;
};

// Names Windows allows that adb's command line, adb's shell joining or the
// device's sh could take apart; the non-ASCII ones go in runs of their own.
const wchar_t* const kNames[] = {L"a b",       L"it's", L"$HOME",  L"a;b",        L"$(reboot)", L"`id`",
                                 L"x&y^z !a!", L"中文", L"😀 表情", L"~#{a,b}[1]", L"(x)",       L"plain"};
const wchar_t* const kFolders[] = {L"", L"res\\", L"res\\it's a;dir\\", L"res\\$(x) y\\", L"数据\\", L"数据\\深 层\\"};

std::vector<TreeFile> HostileTree(size_t perFolder) {
  std::vector<TreeFile> files;
  for (const wchar_t* folder : kFolders) {
    for (size_t i = 0; i < perFolder; ++i) {
      const std::wstring name = std::to_wstring(i) + L" " + kNames[i % (sizeof(kNames) / sizeof(kNames[0]))] + L".dat";
      std::string bytes = WideToUtf8(folder + name) + "\r\n\n";
      bytes.resize(600 + i % 7 * 300, char(i));
      bytes[bytes.size() / 2] = '\xff';
      files.push_back({folder + name, bytes});
    }
  }
  return files;
}

class TreeRealAdbTest : public RealAdbJobTest {
 protected:
  TreeRealAdbTest() : RealAdbJobTest("tree") {}
  explicit TreeRealAdbTest(const std::wstring& packageName) : RealAdbJobTest("tree", packageName) {}

  void LayOut(const std::vector<TreeFile>& files) {
    harness::RemoveTree(package.path() + L"sdcard\\");
    for (const auto& f : files)
      ASSERT_TRUE(package.WriteFile(L"sdcard\\" + f.relative, f.bytes)) << WideToUtf8(f.relative);
  }
  void ExpectArrived(const std::vector<TreeFile>& files, const std::wstring& except = std::wstring()) {
    for (const auto& f : files) {
      std::wstring path = L"/sdcard/" + f.relative;
      for (auto& c : path) c = c == L'\\' ? L'/' : c;
      if (f.relative == except) {
        EXPECT_FALSE(DeviceFileExists(device, path)) << WideToUtf8(f.relative);
      } else {
        EXPECT_TRUE(DeviceFileIs(device, path, f.bytes)) << WideToUtf8(f.relative);
      }
    }
    ExpectNothingInterpreted(device);
  }
  // The device refuses one file of the tree: the box counts that one, every other arrived.
  void ExpectOnlyRefusedMissing(const std::vector<TreeFile>& files, const std::wstring& refused) {
    LayOut(files);
    if (HasFatalFailure()) return;
    HWND window = nullptr;
    drive::MessageBoxInfo box;
    InstallUntilBox(window, box);
    if (HasFatalFailure()) return;
    EXPECT_NE(box.text.find(L"sdcard 文件夹中 1 个文件未上传"), std::wstring::npos) << WideToUtf8(box.text);
    ASSERT_TRUE(harness::Answer(box, IDOK));
    EXPECT_EQ(run.CloseAndWait(window), 0);
    ExpectArrived(files, refused);
  }
};

TEST_F(TreeRealAdbTest, HundredsOfHostileNamesArriveAndTheRunSucceeds) {
  const auto files = HostileTree(60);
  LayOut(files);
  if (HasFatalFailure()) return;
  ExpectUnattendedRunToItsEnd();  // no box: success
  if (HasFatalFailure()) return;
  ExpectArrived(files);
  for (const auto& f : harness::ObbFiles()) {
    EXPECT_TRUE(DeviceFileIs(device, harness::ObbTarget(f.relative), f.bytes)) << WideToUtf8(f.relative);
  }
}

TEST_F(TreeRealAdbTest, AFileRefusedInTheMiddleOfARunIsTheOneReported) {
  auto files = HostileTree(40);
  // Among plain ASCII names, which go in one run: the device refuses this one.
  const std::wstring refused = L"res\\20 refuse-me.dat";
  files.push_back({refused, "refused"});
  for (int i = 0; i < 40; ++i) files.push_back({L"res\\" + std::to_wstring(100 + i) + L" tail.dat", "tail"});
  ExpectOnlyRefusedMissing(files, refused);
}

// Folders whose every name is printable ASCII, hostile ones included: each
// goes whole, and the folders beside each other go in one run.
const wchar_t* const kAsciiNames[] = {L"a b",  L"it's",      L"$HOME",      L"a;b", L"$(reboot)",
                                      L"`id`", L"x&y^z !a!", L"~#{a,b}[1]", L"(x)", L"-plain"};
const wchar_t* const kAsciiFolders[] = {L"game\\", L"game\\it's a;dir\\", L"game\\$(x) y\\",
                                        L"game\\$(x) y\\deep `id`\\", L"more & more\\"};

std::vector<TreeFile> AsciiTree(size_t perFolder) {
  std::vector<TreeFile> files;
  for (const wchar_t* folder : kAsciiFolders) {
    for (size_t i = 0; i < perFolder; ++i) {
      const std::wstring name =
          std::to_wstring(i) + L" " + kAsciiNames[i % (sizeof(kAsciiNames) / sizeof(kAsciiNames[0]))] + L".dat";
      std::string bytes = WideToUtf8(folder + name) + "\r\n\n";
      bytes.resize(500 + i % 5 * 400, char(i));
      files.push_back({folder + name, bytes});
    }
  }
  return files;
}

size_t SyncRuns(const SimDevice& device, size_t from) {
  size_t runs = 0;
  for (const std::string& line : LogLinesFrom(device, from)) runs += line.rfind("service\tsync:", 0) == 0 ? 1 : 0;
  return runs;
}

TEST_F(TreeRealAdbTest, FoldersOfAsciiNamesGoWholeInOneRun) {
  auto files = AsciiTree(60);
  files.push_back({L"top $1.txt", "top"});  // the top folder's own files go as before
  LayOut(files);
  if (HasFatalFailure()) return;
  const size_t logFrom = LogSize(device);
  ExpectUnattendedRunToItsEnd();  // no box: success
  if (HasFatalFailure()) return;
  ExpectArrived(files);
  // The APK's push, the OBB files, the top folder's file and one run of both folders.
  EXPECT_LE(SyncRuns(device, logFrom), 4u);
}

TEST_F(TreeRealAdbTest, AFileRefusedInAWholeFolderIsTheOneReported) {
  auto files = AsciiTree(40);
  const std::wstring refused = L"game\\it's a;dir\\20 refuse-me.dat";
  files.push_back({refused, "refused"});
  ExpectOnlyRefusedMissing(files, refused);
}

// A package where Chinese users keep one: a folder with a Chinese name and
// spaces. adb.exe would misname a file pushed into a device folder from such
// a path; the files still go in few runs, and each lands under its own name
// byte for byte, with no other file beside them.
class NonAsciiPackageRealAdbTest : public TreeRealAdbTest {
 protected:
  NonAsciiPackageRealAdbTest() : TreeRealAdbTest(L"下载 中文 游戏 名 " + harness::TestName()) {}
};

TEST_F(NonAsciiPackageRealAdbTest, ManyFilesArriveUnderTheirOwnNames) {
  std::vector<TreeFile> files;
  for (const wchar_t* folder : {L"", L"res\\", L"res\\a b\\", L"数据\\"}) {
    for (int i = 0; i < 50; ++i) {
      const std::wstring name = (i % 2 ? L"b c " : L"-x") + std::to_wstring(i) + L".dat";
      files.push_back({folder + name, WideToUtf8(folder + name) + std::string(200 + i * 11, char(i))});
    }
  }
  LayOut(files);
  if (HasFatalFailure()) return;
  const size_t logFrom = LogSize(device);
  ExpectUnattendedRunToItsEnd();  // no box: success
  if (HasFatalFailure()) return;
  ExpectArrived(files);
  // A sync connection per run: the files of each folder went together.
  EXPECT_LE(SyncRuns(device, logFrom), 12u);
  for (const wchar_t* folder : {L"/sdcard", L"/sdcard/res", L"/sdcard/res/a b", L"/sdcard/数据"}) {
    std::vector<std::wstring> names = DeviceFolderNames(device, folder);
    std::sort(names.begin(), names.end());
    std::vector<std::wstring> expected;
    for (const auto& f : files) {
      std::wstring path = L"/sdcard/" + f.relative;
      for (auto& c : path) c = c == L'\\' ? L'/' : c;
      const size_t slash = path.find_last_of(L'/');
      if (path.substr(0, slash) == folder) expected.push_back(path.substr(slash + 1));
    }
    for (const wchar_t* sub : {L"Android", L"Download", L"res", L"a b", L"数据"}) {
      if (std::find(names.begin(), names.end(), sub) != names.end()) expected.push_back(sub);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected) << WideToUtf8(folder);
  }
  for (const auto& f : harness::ObbFiles()) {
    EXPECT_TRUE(DeviceFileIs(device, harness::ObbTarget(f.relative), f.bytes)) << WideToUtf8(f.relative);
  }
}

}  // namespace
