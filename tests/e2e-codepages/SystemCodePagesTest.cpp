// A package made on Simplified Chinese Windows (its names GBK bytes) on PCs of
// other system code pages: Tarvel runs alone in the Linux locale that gives
// Wine that code page, the driver stays in Chinese. The game's name in the
// window, the desktop extraction with its instruction text as Notepad reads
// it, and the install with every byte on the device; on 936 all as ever.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "JobPackage.h"
#include "Jobs.h"

using namespace harness;

namespace {

constexpr DWORD kWaitMs = 20000;
const std::wstring kGame = L"测试游戏";
const std::wstring kApk = L"测试游戏.apk";
const std::string kBom = "\xEF\xBB\xBF";

struct Pc {
  const char* name;
  const char* locale;  // "": the test's own, zh_CN.UTF-8
  unsigned codePage;
};

const Pc kPcs[] = {
    {"SimplifiedChinese", "", 936},   {"English", "en_US.UTF-8", 1252},   {"TraditionalChinese", "zh_TW.UTF-8", 950},
    {"Japanese", "ja_JP.UTF-8", 932}, {"Utf8Beta", "hi_IN.UTF-8", 65001},
};

void PrintTo(const Pc& pc, std::ostream* out) { *out << pc.name << " (" << pc.codePage << ")"; }

std::wstring Widen(const char* ascii) { return std::wstring(ascii, ascii + strlen(ascii)); }

// The job package with the names of a Simplified Chinese maker: 测试游戏 and 测试游戏.apk.
bool LayOutChinesePackage(PackageFolder& package) {
  return LayOutJobPackage(package) && package.WriteIni(IniText(kGame, Gbk(kApk), kObbId)) &&
         MoveFileW((package.path() + L"demo.apk").c_str(), (package.path() + kApk).c_str());
}

// A text file as Notepad opens it: UTF-8 after a byte-order mark, else the PC's code page.
std::wstring AsNotepadReads(const std::string& bytes, unsigned codePage) {
  if (bytes.compare(0, kBom.size(), kBom) == 0) return Utf8ToWide(bytes.substr(kBom.size()));
  if (bytes.empty()) return std::wstring();
  const int count = static_cast<int>(bytes.size());
  std::wstring text(static_cast<size_t>(MultiByteToWideChar(codePage, 0, bytes.data(), count, nullptr, 0)), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), count, &text[0], static_cast<int>(text.size()));
  return text;
}

class SystemCodePages : public ::testing::TestWithParam<Pc> {
 protected:
  SystemCodePages() : package(L"codepages_" + TestName()) { package.scenario.devices = {{kSerial}}; }

  void Open() {
    ASSERT_TRUE(LayOutChinesePackage(package));
    job.run().UseLocale(GetParam().locale);
    ASSERT_TRUE(job.Open(package)) << "Tarvel's main window did not come";
  }

  PackageFolder package;
  InteractiveJob job;
};

TEST_P(SystemCodePages, TheWindowAndTheDesktopExtractionNameTheGame) {
  const Pc& pc = GetParam();
  const std::wstring target = DesktopFolder() + L"\\" + kGame + L"\\";
  RemoveTree(target);
  Open();
  EXPECT_NE(FindLabel(job.window(), kGame), nullptr) << "the game's name is not in the window";
  SaveScreenshot(job.window(), L"codepage-" + std::to_wstring(pc.codePage) + L"-main");

  ASSERT_TRUE(drive::ClickButton(job.window(), kExtractButton));
  drive::MessageBoxInfo box;
  ASSERT_TRUE(job.run().WaitMessageBox(box, kWaitMs));
  EXPECT_EQ(box.text, kExtracted);
  ASSERT_TRUE(Answer(box, IDCANCEL));

  EXPECT_EQ(ReadAll(target + kApk), ReadAll(package.path() + kApk)) << "the APK did not arrive";
  for (const DataFile& obb : ObbFiles()) EXPECT_EQ(ReadAll(target + L"obb\\" + obb.relative), obb.bytes);
  const std::wstring lines = L"1、先安装目录下的" + kApk + L"文件到手机.\r\n" +
                             L"2、把目录下的sdcard目录下的内容复制到手机sdcard目录下.\r\n" +
                             L"3、把obb目录下的文件复制到手机“/sdcard/Android/obb/" + Widen(kObbId) + L"/”目录下.\r\n" +
                             L"4、开始玩游戏吧\r\n";
  const std::string instructions = ReadAll(target + L"使用说明.txt");
  EXPECT_EQ(AsNotepadReads(instructions, pc.codePage), lines);
  if (pc.codePage == 936) {
    EXPECT_EQ(instructions, Gbk(lines)) << "936 stores the code page's bytes, without a mark";
  } else {
    // Also the proof that Tarvel ran in the other code page.
    EXPECT_EQ(instructions.compare(0, kBom.size(), kBom), 0) << "no UTF-8 mark";
  }
  RemoveTree(target);
}

TEST_P(SystemCodePages, TheInstallFindsTheApkAndUploadsEveryByte) {
  Open();
  ASSERT_TRUE(job.PressInstall());
  const Verdict verdict = job.WaitVerdict();
  ASSERT_TRUE(verdict.ended);
  EXPECT_EQ(verdict.boxText, kInstallSucceeded);
  const std::vector<DeviceRun> runs = DeviceRuns(package);
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs[0].verb, L"install");
  // adb takes the APK under an ASCII name of its copy.
  EXPECT_EQ(package.DeviceBytes(kSerial, L"/data/app/package.apk"), ReadAll(package.path() + kApk));
  EXPECT_EQ(JobPackageNotArrived(package), "");
}

// The failure box names the APK as the package does: found but refused, and
// missing, where only the display name tells the code page.
TEST_P(SystemCodePages, TheFailureBoxNamesTheApkReadably) {
  const struct {
    const char* what;
    bool apkThere;
    std::wstring line;
  } cases[] = {
      {"refused", true,
       L"安装包 " + kApk + L" 未装上：安装包已损坏或不完整。请重新下载游戏包。（INSTALL_FAILED_INVALID_APK）"},
      {"missing", false, L"游戏包中没有安装包 " + kApk + L"。请重新下载游戏包。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PackageFolder failing(L"codepages_failing_" + Utf8ToWide(GetParam().name));
    failing.scenario.devices = {{kSerial}};
    failing.scenario.installFails = true;
    ASSERT_TRUE(LayOutChinesePackage(failing));
    if (!c.apkThere) {
      ASSERT_TRUE(DeleteFileW((failing.path() + kApk).c_str()));
    }
    InteractiveJob failingJob;
    failingJob.run().UseLocale(GetParam().locale);
    ASSERT_TRUE(failingJob.Start(failing));
    const Verdict verdict = failingJob.WaitVerdict();
    ASSERT_TRUE(verdict.ended);
    EXPECT_EQ(FailureDetails(verdict.boxText).rfind(c.line, 0), 0u) << WideToUtf8(verdict.boxText);
  }
}

INSTANTIATE_TEST_SUITE_P(Pcs, SystemCodePages, ::testing::ValuesIn(kPcs),
                         [](const ::testing::TestParamInfo<Pc>& info) { return std::string(info.param.name); });

}  // namespace
