// The extraction button end to end: Tarvel runs from a package folder of its
// own, the driver presses "一键提取到桌面" and answers the final question, and
// the test reads what landed on the Wine prefix's desktop, byte for byte.
// One Tarvel serves every case: each press reads the package anew, so the
// cases rewrite the package between presses.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Harness.h"
#include "ExtractFiles.h"

namespace {

constexpr DWORD kWaitMs = 20000;
const wchar_t kApkLine[] = L"1、先安装目录下的demo.apk文件到手机.";
const wchar_t kSdcardLine[] = L"、把目录下的sdcard目录下的内容复制到手机sdcard目录下.";
const wchar_t kStartLine[] = L"、开始玩游戏吧";

std::wstring ObbLine(int n, const std::wstring& obbId) {
  return std::to_wstring(n) + L"、把obb目录下的文件复制到手机“/sdcard/Android/obb/" + obbId + L"/”目录下.";
}

// The instruction file as the phone user's Windows stores it: code page 936,
// CR LF after every line.
std::string Instructions(const std::vector<std::wstring>& lines) {
  std::wstring text;
  for (const std::wstring& line : lines) text += line + L"\r\n";
  return harness::Gbk(text);
}

// What a package holds besides the program and its adb.
struct PackageContent {
  bool ini = true;
  std::wstring displayName;
  std::wstring apkName = L"demo.apk";  // Main/Name, before encoding
  std::wstring obbId = L"com.demo.puzzle";
  std::vector<std::wstring> obbFiles;
  bool sdcard = false;
};

class DesktopExtraction : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    desktop_ = harness::DesktopFolder() + L"\\";
    // A desktop that links to the Linux home would take the test's files there.
    ASSERT_TRUE(extract::IsPlainFolder(desktop_)) << "the desktop is a link: " << WideToUtf8(desktop_);
    package_ = std::make_unique<harness::PackageFolder>(L"extract_desktop");
    package_->scenario.connect = fakeadb::ConnectResult::Nothing;  // no device: the window settles at once
    ASSERT_TRUE(package_->Install());
    WriteIni(PackageContent{});  // an id, so no question at start
    run_ = std::make_unique<harness::TarvelRun>();
    ASSERT_TRUE(run_->Start(*package_));
    window_ = run_->WaitWindow(harness::MainCaption());
    ASSERT_NE(window_, nullptr);
  }

  static void TearDownTestSuite() {
    run_.reset();  // ends Tarvel if a case left it hanging
    package_.reset();
  }

  void SetUp() override {
    ASSERT_NE(window_, nullptr) << "Tarvel did not start";
    ASSERT_TRUE(run_->running());
    desktopBefore_ = extract::Entries(desktop_);
  }

  void TearDown() override {
    for (const std::wstring& name : created_) harness::RemoveTree(desktop_ + name + L"\\");
  }

  // Empties the package folder but for the program and its adb, and fills it.
  static void MakePackage(const PackageContent& content) {
    const std::wstring folder = package_->path();
    for (const std::wstring& name : extract::Entries(folder)) {
      if (name == L"Tarvel.exe" || name == L"adb.exe" || name == L"fakeadb.ini") continue;
      harness::RemoveTree(folder + name + L"\\");
      DeleteFileW((folder + name).c_str());
    }
    if (content.ini) WriteIni(content);
    package_->WriteFile(L"demo.apk", "APK bytes 1");
    for (const std::wstring& obb : content.obbFiles) package_->WriteFile(obb, "OBB " + harness::Gbk(obb));
    if (content.sdcard) {
      package_->WriteFile(L"sdcard\\Android\\data\\com.demo\\存档.dat", "save");
      package_->WriteFile(L"sdcard\\readme.txt", "sd");
      harness::ForceFolder(folder + L"sdcard\\空目录");
    }
  }

  // Names in code page 936 and Base64, as the package maker writes them; an
  // id may hold any character of that code page.
  static void WriteIni(const PackageContent& content) {
    package_->WriteIni("[AppName]\r\nName=" + harness::Base64(harness::Gbk(content.displayName)) +
                       "\r\n[Main]\r\nName=" + harness::Base64(harness::Gbk(content.apkName)) +
                       "\r\nobbId=" + harness::Gbk(content.obbId) + "\r\n");
  }

  // Presses the button and waits for the first box of the extraction.
  drive::MessageBoxInfo Press() {
    drive::MessageBoxInfo box;
    EXPECT_TRUE(drive::ClickButton(window_, harness::kExtractButton));
    EXPECT_TRUE(run_->WaitMessageBox(box, kWaitMs));
    EXPECT_EQ(box.caption, harness::kBoxCaption);
    return box;
  }

  // The final question, which must be the first box: an overwrite question
  // or an error would come before it.
  drive::MessageBoxInfo PressForQuestion() {
    drive::MessageBoxInfo box = Press();
    EXPECT_EQ(box.text, harness::kExtracted);
    EXPECT_EQ(box.icon, drive::BoxIcon::Information);
    EXPECT_EQ(box.buttons, (std::vector<std::wstring>{harness::kOkButton, harness::kCancelButton}));
    return box;
  }

  void Answer(const drive::MessageBoxInfo& box, int buttonId) {
    ASSERT_TRUE(drive::AnswerMessageBox(box, buttonId));
    drive::WindowQuery query;
    query.caption = harness::kBoxCaption;
    query.processId = run_->id();
    ASSERT_TRUE(drive::WaitNoTopWindow(query, kWaitMs));
  }

  // One press answered with Cancel. The folder it should make is removed
  // before its first press in a case (left by a run that crashed) and after
  // the case.
  void ExtractAndCancel(const std::wstring& folderName) {
    if (std::find(created_.begin(), created_.end(), folderName) == created_.end()) {
      harness::RemoveTree(Target(folderName));
      desktopBefore_.erase(folderName);
      created_.push_back(folderName);
    }
    const drive::MessageBoxInfo box = PressForQuestion();
    if (box.hwnd) Answer(box, IDCANCEL);
  }

  // The desktop gained that folder and nothing else.
  void ExpectOnlyNewEntry(const std::wstring& folderName) {
    std::set<std::wstring> expected = desktopBefore_;
    expected.insert(folderName);
    EXPECT_EQ(extract::Entries(desktop_), expected);
  }

  std::wstring Target(const std::wstring& folderName) const { return desktop_ + folderName + L"\\"; }

  static std::wstring desktop_;
  static std::unique_ptr<harness::PackageFolder> package_;
  static std::unique_ptr<harness::TarvelRun> run_;
  static HWND window_;
  std::set<std::wstring> desktopBefore_;
  std::vector<std::wstring> created_;
};

std::wstring DesktopExtraction::desktop_;
std::unique_ptr<harness::PackageFolder> DesktopExtraction::package_;
std::unique_ptr<harness::TarvelRun> DesktopExtraction::run_;
HWND DesktopExtraction::window_ = nullptr;

using Tree = std::set<std::wstring>;
const Tree kSdcardTree{L"sdcard\\",
                       L"sdcard\\Android\\",
                       L"sdcard\\Android\\data\\",
                       L"sdcard\\Android\\data\\com.demo\\",
                       L"sdcard\\Android\\data\\com.demo\\存档.dat",
                       L"sdcard\\readme.txt",
                       L"sdcard\\空目录\\"};

Tree Union(Tree a, const Tree& b) {
  a.insert(b.begin(), b.end());
  return a;
}

TEST_F(DesktopExtraction, EachLayoutGetsItsFilesAndNumberedLines) {
  const struct {
    std::wstring name;
    bool sdcard;
    std::vector<std::wstring> obbFiles;
    std::vector<std::wstring> lines;
  } layouts[] = {
      {L"布局 无sdcard无obb", false, {}, {kApkLine, std::wstring(L"2") + kStartLine}},
      {L"布局 有sdcard无obb", true, {}, {kApkLine, L"2" + std::wstring(kSdcardLine), L"3" + std::wstring(kStartLine)}},
      {L"布局 无sdcard有obb",
       false,
       {L"main.1.com.demo.obb", L"补丁.obb"},
       {kApkLine, ObbLine(2, L"com.demo.puzzle"), L"3" + std::wstring(kStartLine)}},
      {L"布局 有sdcard有obb",
       true,
       {L"main.1.com.demo.obb"},
       {kApkLine, L"2" + std::wstring(kSdcardLine), ObbLine(3, L"com.demo.puzzle"), L"4" + std::wstring(kStartLine)}},
  };
  for (const auto& layout : layouts) {
    SCOPED_TRACE(WideToUtf8(layout.name));
    PackageContent content;
    content.displayName = layout.name;
    content.sdcard = layout.sdcard;
    content.obbFiles = layout.obbFiles;
    MakePackage(content);
    package_->WriteFile(L"other.txt", "not copied");     // only named files travel
    package_->WriteFile(L"main.obb_old", "not copied");  // its 8.3 name ends in .OBB; it is no OBB file
    ExtractAndCancel(layout.name);

    const std::wstring target = Target(layout.name);
    Tree expected{L"obb\\", L"demo.apk", L"使用说明.txt"};
    for (const std::wstring& obb : layout.obbFiles) {
      expected.insert(L"obb\\" + obb);
      EXPECT_EQ(harness::ReadAll(target + L"obb\\" + obb), "OBB " + harness::Gbk(obb));
    }
    if (layout.sdcard) {
      expected = Union(expected, kSdcardTree);
      EXPECT_EQ(harness::ReadAll(target + L"sdcard\\Android\\data\\com.demo\\存档.dat"), "save");
    }
    EXPECT_EQ(extract::Tree(target), expected);
    EXPECT_EQ(harness::ReadAll(target + L"demo.apk"), "APK bytes 1");
    EXPECT_EQ(harness::ReadAll(target + L"使用说明.txt"), Instructions(layout.lines));
  }
  // The marks themselves, in code page 936: 、 A1A2, “ A1B0, ” A1B1.
  const std::string text = harness::ReadAll(Target(layouts[3].name) + L"使用说明.txt");
  EXPECT_EQ(text.rfind("1\xA1\xA2", 0), 0u);
  EXPECT_NE(text.find("\xA1\xB0/sdcard/Android/obb/com.demo.puzzle/\xA1\xB1"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 4), "\xB0\xC9\r\n") << "ends in 吧 and CR LF";
}

TEST_F(DesktopExtraction, ApkOutsideThePackageOrMissingIsNamedButNotCopied) {
  // Files a hostile package description might point at.
  package_->WriteFile(L"..\\elsewhere\\outside.apk", "not ours");
  const std::wstring absolute = package_->elsewhere() + L"outside.apk";
  const struct {
    std::wstring apkName;
    std::wstring named;
  } cases[] = {
      {L"缺少的游戏.apk", L"缺少的游戏.apk"},
      {L"..\\elsewhere\\outside.apk", L"outside.apk"},
      {L"../elsewhere/outside.apk", L"outside.apk"},
      {absolute, L"outside.apk"},
      {L"Z:outside.apk", L"outside.apk"},  // the current folder of drive Z: is elsewhere
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.apkName));
    PackageContent content;
    content.displayName = L"缺少APK " + std::to_wstring(++i);
    content.apkName = c.apkName;
    content.obbFiles = {L"main.obb"};
    MakePackage(content);
    ExtractAndCancel(content.displayName);
    const std::wstring target = Target(content.displayName);
    EXPECT_EQ(extract::Tree(target), (Tree{L"obb\\", L"obb\\main.obb", L"使用说明.txt"}));
    EXPECT_EQ(harness::ReadAll(target + L"使用说明.txt"),
              Instructions({L"1、先安装目录下的" + c.named + L"文件到手机.", ObbLine(2, L"com.demo.puzzle"),
                            L"3" + std::wstring(kStartLine)}));
  }
}

TEST_F(DesktopExtraction, ApkInASubFolderLandsBesideTheText) {
  PackageContent content;
  content.displayName = L"子目录APK";
  content.apkName = L"游戏\\demo.apk";
  MakePackage(content);
  package_->WriteFile(L"游戏\\demo.apk", "APK in a sub-folder");
  ExtractAndCancel(content.displayName);
  const std::wstring target = Target(content.displayName);
  EXPECT_EQ(extract::Tree(target), (Tree{L"obb\\", L"demo.apk", L"使用说明.txt"}));
  EXPECT_EQ(harness::ReadAll(target + L"demo.apk"), "APK in a sub-folder");
  EXPECT_EQ(harness::ReadAll(target + L"使用说明.txt"), Instructions({kApkLine, L"2" + std::wstring(kStartLine)}));
}

TEST_F(DesktopExtraction, ObbIdGoesIntoTheLineUnchanged) {
  for (const std::wstring obbId : {L"-1", L""}) {
    SCOPED_TRACE(WideToUtf8(obbId));
    PackageContent content;
    content.displayName = L"OBB编号[" + obbId + L"]";
    content.obbId = obbId;
    content.obbFiles = {L"main.obb"};
    MakePackage(content);
    ExtractAndCancel(content.displayName);
    EXPECT_EQ(harness::ReadAll(Target(content.displayName) + L"使用说明.txt"),
              Instructions({kApkLine, ObbLine(2, obbId), L"3" + std::wstring(kStartLine)}));
  }
  EXPECT_NE(harness::ReadAll(Target(L"OBB编号[-1]") + L"使用说明.txt").find("/sdcard/Android/obb/-1/"),
            std::string::npos);
  EXPECT_NE(harness::ReadAll(Target(L"OBB编号[]") + L"使用说明.txt").find("/sdcard/Android/obb//"), std::string::npos);
}

TEST_F(DesktopExtraction, WithoutPackageDescriptionMakesNewFolder) {
  PackageContent content;
  content.ini = false;
  MakePackage(content);
  ExtractAndCancel(L"新建文件");
  const std::wstring target = Target(L"新建文件");
  EXPECT_EQ(extract::Tree(target), (Tree{L"obb\\", L"使用说明.txt"}));
  EXPECT_EQ(harness::ReadAll(target + L"使用说明.txt"),
            Instructions({L"1、先安装目录下的文件到手机.", L"2" + std::wstring(kStartLine)}));
  ExpectOnlyNewEntry(L"新建文件");
}

TEST_F(DesktopExtraction, SecondRunOverwritesWithoutAskingAndKeepsOtherFiles) {
  PackageContent content;
  content.displayName = L"再次提取";
  content.obbFiles = {L"main.obb"};
  content.sdcard = true;
  MakePackage(content);
  ExtractAndCancel(content.displayName);
  const std::wstring target = Target(content.displayName);
  harness::WriteAll(target + L"我的笔记.txt", "mine");
  harness::WriteAll(target + L"obb\\old.obb", "old");
  harness::WriteAll(target + L"sdcard\\readme.txt", "edited on the desktop");

  content.obbId = L"com.demo.second";
  MakePackage(content);
  package_->WriteFile(L"demo.apk", "APK bytes 2");
  package_->WriteFile(L"main.obb", "OBB 2");
  package_->WriteFile(L"sdcard\\readme.txt", "sd 2");
  ExtractAndCancel(content.displayName);  // the final question is the only box

  EXPECT_EQ(extract::Tree(target), Union(kSdcardTree, Tree{L"obb\\", L"obb\\main.obb", L"obb\\old.obb", L"demo.apk",
                                                           L"使用说明.txt", L"我的笔记.txt"}));
  EXPECT_EQ(harness::ReadAll(target + L"demo.apk"), "APK bytes 2");
  EXPECT_EQ(harness::ReadAll(target + L"obb\\main.obb"), "OBB 2");
  EXPECT_EQ(harness::ReadAll(target + L"sdcard\\readme.txt"), "sd 2");
  EXPECT_EQ(harness::ReadAll(target + L"我的笔记.txt"), "mine");
  EXPECT_EQ(harness::ReadAll(target + L"使用说明.txt"),
            Instructions({kApkLine, L"2" + std::wstring(kSdcardLine), ObbLine(3, L"com.demo.second"),
                          L"4" + std::wstring(kStartLine)}));
}

TEST_F(DesktopExtraction, DisplayNamesStayInsideTheDesktop) {
  const std::wstring above = extract::ParentFolder(desktop_);
  const std::set<std::wstring> aboveBefore = extract::Entries(above);
  const struct {
    std::wstring displayName, folder;
  } cases[] = {
      {L"..", L"新建文件"},
      {L"con", L"con-1"},
      {L"..\\..\\逃出", L"....逃出"},
      {L"C:\\Windows", L"C：Windows"},
      // What Windows would drop or refuse: the folder made is the one written into.
      {L"游戏\tv1.0. ", L"游戏 v1.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.displayName));
    desktopBefore_ = extract::Entries(desktop_);
    PackageContent content;
    content.displayName = c.displayName;
    MakePackage(content);
    ExtractAndCancel(c.folder);
    ExpectOnlyNewEntry(c.folder);
    EXPECT_FALSE(harness::ReadAll(Target(c.folder) + L"使用说明.txt").empty());
  }
  EXPECT_EQ(extract::Entries(above), aboveBefore);
}

TEST_F(DesktopExtraction, FailuresAreNotReportedAsSuccess) {
  PackageContent content;
  content.displayName = L"提取失败";
  content.obbFiles = {L"main.obb"};
  MakePackage(content);
  // A file where the folder should go: nothing can be extracted.
  const std::wstring blocked = desktop_ + content.displayName;
  harness::RemoveTree(blocked + L"\\");
  harness::WriteAll(blocked, "a file of the user's");
  created_.push_back(content.displayName);
  drive::MessageBoxInfo box = Press();
  EXPECT_EQ(box.text, L"提取失败,无法在桌面创建目录。");
  EXPECT_EQ(box.icon, drive::BoxIcon::Warning);
  EXPECT_EQ(box.buttons, std::vector<std::wstring>{harness::kOkButton});
  if (box.hwnd) Answer(box, IDOK);
  EXPECT_EQ(harness::ReadAll(blocked), "a file of the user's");
  DeleteFileW(blocked.c_str());

  // A folder where the instruction file should go: the rest is copied, and
  // the question says that not everything is there.
  harness::ForceFolder(Target(content.displayName) + L"使用说明.txt");
  box = Press();
  EXPECT_EQ(box.text, harness::kPartlyExtracted);
  EXPECT_EQ(box.icon, drive::BoxIcon::Warning);
  EXPECT_EQ(box.buttons, (std::vector<std::wstring>{harness::kOkButton, harness::kCancelButton}));
  if (box.hwnd) Answer(box, IDCANCEL);
  EXPECT_EQ(extract::Tree(Target(content.displayName)),
            (Tree{L"obb\\", L"obb\\main.obb", L"demo.apk", L"使用说明.txt\\"}));
}

TEST_F(DesktopExtraction, CancelOpensNothingOkOpensTheFolder) {
  PackageContent content;
  content.displayName = L"打开查看";
  MakePackage(content);
  ExtractAndCancel(content.displayName);
  drive::WindowQuery viewer;  // Wine's file manager shows the folder's name
  viewer.caption = content.displayName;
  EXPECT_EQ(drive::WaitTopWindow(viewer, 3000), nullptr) << "Cancel opened the folder";

  const drive::MessageBoxInfo box = PressForQuestion();
  ASSERT_NE(box.hwnd, nullptr);
  Answer(box, IDOK);
  const HWND opened = drive::WaitTopWindow(viewer, kWaitMs);
  ASSERT_NE(opened, nullptr) << "OK opened no window showing the folder";
  const DWORD viewerProcess = drive::ProcessOf(opened);
  EXPECT_NE(viewerProcess, run_->id());
  bool listsOurText = false;
  for (const drive::ControlInfo& control : drive::ListControls(opened)) {
    if (control.className != L"SysListView32") continue;
    for (const auto& row : drive::ReadListRows(control.hwnd)) {
      listsOurText = listsOurText || (!row.empty() && row[0] == L"使用说明.txt");
    }
  }
  EXPECT_TRUE(listsOurText) << "the window shows another folder";
  drive::CloseWindow(opened);
  DWORD exitCode = 0;
  if (!drive::WaitProcessExit(viewerProcess, 5000, exitCode)) extract::EndProcess(viewerProcess);
}

}  // namespace
