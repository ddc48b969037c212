// Packages made to break the program: names that a device shell or a command
// line would read as code, ids that try to leave the OBB folder or run a
// command, and package descriptions in odd encodings and sizes. Each goes
// through the real jobs of Tarvel.exe with the simulated adb, which records
// anything its sh would have interpreted.
//
// Windows forbids '"' and '|' in file names, so those two are tried where
// Windows allows them: in the Base64 display name and in the obbId.
#include <gtest/gtest.h>

#include <functional>

#include "FaultPackage.h"

using namespace faults;
using namespace harness;

namespace {

const std::string kObbId = "com.hostile.game";

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

std::string Utf16WithBom(const std::string& ascii) {
  std::string bytes = "\xFF\xFE";
  for (char c : ascii) {
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  return bytes;
}

std::string CrOnly(std::string text) {
  std::string out;
  for (char c : text) {
    if (c != '\n') out.push_back(c);
  }
  return out;
}

std::string DefaultIni(const std::string& obbId) { return harness::IniText(L"游戏\"|名", "game.apk", obbId); }

// Names that shells and command lines treat specially, in folders and files.
std::vector<DataFile> HostileNames() {
  std::wstring longName(10, L'长');
  longName += std::wstring(195, L'n') + L".txt";  // 209 characters, under Linux's 255 bytes
  std::wstring deep = L"sdcard\\deep";
  for (int i = 0; i < 16; ++i) deep += L"\\" + std::to_wstring(i);
  return {
      {L"main 1 $(reboot) 'x' ;&~(y) 中文 😀.obb", Bytes(5000, 'a')},
      {L"`id`.obb", Bytes(700, 'b')},
      {L"sdcard\\a b\\c  d .txt", "blanks"},
      {L"sdcard\\'single' quote\\it's.txt", "single quotes"},
      {L"sdcard\\$HOME $(reboot) ${x}\\`id` `reboot`.txt", "dollars and backquotes"},
      {L"sdcard\\semi;colon & amp\\a;b&c;rm -rf .txt", "operators"},
      {L"sdcard\\(paren) ~tilde\\~(x) {a,b} [c].txt", "parentheses, tilde, braces"},
      {L"sdcard\\-rf\\--help.txt", "leading dashes"},
      {L"sdcard\\100% #hash\\!bang %PATH%.txt", "percent"},
      {L"sdcard\\中文目录\\游戏存档.sav", Bytes(3000, 'c')},
      {L"sdcard\\emoji 😀🎮\\表情 👾.txt", "surrogate pairs"},
      {L"sdcard\\" + longName, Bytes(100, 'l')},
      {deep + L"\\deep.txt", "deep"},
  };
}

std::vector<DataFile> FewFiles() {
  return {{L"main.1.com.hostile.game.obb", Bytes(4000, 'o')}, {L"sdcard\\one.txt", "one"}};
}

struct HostileCase {
  const char* name;
  std::string obbId;
  std::function<std::string(const std::string& obbId)> ini;
  std::function<std::vector<DataFile>()> files;
  bool refused = false;  // the honest verdict is a refusal
};

std::string LongValues(const std::string& obbId) {
  return "[AppName]\r\nName=" + std::string(10000, 'Q') + "\r\n[Main]\r\nName=" + std::string(10000, 'Z') +
         "\r\nFiller=" + std::string(10000, 'f') + "\r\nobbId=" + obbId + "\r\n";
}

const HostileCase kCases[] = {
    {"names", kObbId, DefaultIni, HostileNames},
    {"id_quote_and_command", "x\"; touch /sdcard/pwned; echo \"", DefaultIni, FewFiles},
    {"id_command_substitution", "$(reboot)|`reboot`", DefaultIni, FewFiles},
    {"id_leaving_the_obb_folder", "../../..", DefaultIni, FewFiles, true},
    {"ini_utf16_bom", kObbId, [](const std::string& id) { return Utf16WithBom(DefaultIni(id)); }, FewFiles},
    {"ini_utf8_bom", kObbId, [](const std::string& id) { return "\xEF\xBB\xBF" + DefaultIni(id); }, FewFiles},
    {"ini_cr_only", kObbId, [](const std::string& id) { return CrOnly(DefaultIni(id)); }, FewFiles},
    {"ini_garbage_base64", kObbId,
     [](const std::string& id) {
       return "[AppName]\r\nName=@@%%\x01~~\r\n[Main]\r\nName=====*\r\nobbId=" + id + "\r\n";
     },
     FewFiles},
    {"ini_10000_character_values", kObbId, LongValues, FewFiles},
};

// Every file below a folder, relative to it.
void ListTree(const std::wstring& folder, const std::wstring& prefix, std::vector<std::wstring>& out) {
  for (const FolderEntry& entry : ListFolder(folder)) {
    out.push_back(prefix + entry.name);
    if (entry.isFolder()) ListTree(folder + entry.name + L"\\", prefix + entry.name + L"\\", out);
  }
}

std::vector<std::wstring> Tree(const std::wstring& folder) {
  std::vector<std::wstring> entries;
  ListTree(folder, L"", entries);
  return entries;
}

class HostilePackage : public ::testing::TestWithParam<HostileCase> {
 protected:
  HostilePackage() : package(L"faults_" + TestName()) { package.scenario.devices = {{kSerial}}; }

  void LayOutCase() {
    const HostileCase& c = GetParam();
    ASSERT_TRUE(LayOutFaultPackage(package, c.obbId, c.files(), c.ini(c.obbId)));
    packageBefore = Tree(package.path());
    desktopBefore = Tree(harness::DesktopFolder() + L"\\");
  }

  // Nothing interpreted, nothing outside /sdcard, the package, the desktop
  // and the current folder as they were.
  void ExpectNothingElseTouched() {
    for (const auto& what : fakeadb::Injections(package.stateFolder())) ADD_FAILURE() << WideToUtf8(what);
    for (const auto& entry : Tree(fakeadb::DeviceRoot(package.stateFolder(), kSerial))) {
      EXPECT_EQ(entry.rfind(L"sdcard", 0), 0u) << WideToUtf8(entry) << " outside /sdcard";
    }
    EXPECT_EQ(package.DeviceBytes(kSerial, L"/sdcard/pwned"), "<missing>");
    EXPECT_EQ(Tree(package.path()), packageBefore);
    EXPECT_EQ(Tree(harness::DesktopFolder() + L"\\"), desktopBefore);
    EXPECT_TRUE(Tree(package.elsewhere()).empty());
  }

  harness::PackageFolder package;
  std::vector<std::wstring> packageBefore, desktopBefore;
};

TEST_P(HostilePackage, UnattendedUploadsEveryFileLiterallyAndNothingElse) {
  const HostileCase& c = GetParam();
  LayOutCase();
  const Verdict v = RunUnattended(package);
  ASSERT_TRUE(v.ended) << "the run did not end";
  EXPECT_EQ(v.exitCode, 0);
  if (c.refused) {
    EXPECT_FALSE(v.success);
    EXPECT_EQ(v.boxText, harness::kInstallFailed);
    EXPECT_EQ(CountPushes(package), 0);
  } else {
    EXPECT_TRUE(v.success) << WideToUtf8(v.boxText);
    for (const auto& f : MissingOnDevice(package, c.files(), Wide(c.obbId))) {
      ADD_FAILURE() << WideToUtf8(f) << " did not arrive byte-exact";
    }
  }
  ExpectNothingElseTouched();
}

INSTANTIATE_TEST_SUITE_P(Corpus, HostilePackage, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The interactive road once, with the APK install in front.
class HostileInteractive : public HostilePackage {};

TEST_P(HostileInteractive, InstallsAndUploadsEveryFileLiterally) {
  LayOutCase();
  InteractiveJob job;
  ASSERT_TRUE(job.Start(package));
  const Verdict v = job.WaitVerdict();
  ASSERT_TRUE(v.ended);
  EXPECT_TRUE(v.success) << WideToUtf8(v.boxText);
  EXPECT_TRUE(MissingOnDevice(package, GetParam().files(), Wide(kObbId)).empty());
  EXPECT_EQ(job.run().CloseAndWait(job.window()), 0);
  // The install puts the APK into /data/app: the one write outside /sdcard.
  harness::RemoveTree(fakeadb::DeviceRoot(package.stateFolder(), kSerial) + L"data\\");
  ExpectNothingElseTouched();
}

INSTANTIATE_TEST_SUITE_P(Corpus, HostileInteractive, ::testing::Values(kCases[0]),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// 5,000 files cost about 6 minutes of adb runs under Wine, more than the test
// run can spend: tools/bench runs this one (--gtest_also_run_disabled_tests).
TEST(HostileSize, DISABLED_FiveThousandFilesArriveByteExact) {
  harness::PackageFolder package(L"faults_" + TestName());
  package.scenario.devices = {{kSerial}};
  std::vector<DataFile> files;
  for (int folder = 0; folder < 50; ++folder) {
    for (int file = 0; file < 100; ++file) {
      files.push_back({L"sdcard\\目录 " + std::to_wstring(folder) + L"\\文件 " + std::to_wstring(file) + L".dat",
                       Bytes(64 + file, static_cast<char>(folder + file))});
    }
  }
  ASSERT_TRUE(LayOutFaultPackage(package, kObbId, files));
  const Verdict v = RunUnattended(package, 1800000);
  ASSERT_TRUE(v.ended);
  EXPECT_TRUE(v.success);
  EXPECT_TRUE(MissingOnDevice(package, files, Wide(kObbId)).empty());
  EXPECT_TRUE(fakeadb::Injections(package.stateFolder()).empty());
}

}  // namespace
