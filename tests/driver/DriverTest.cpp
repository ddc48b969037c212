// Proves the driver against a sample window of our own: every action a test
// of the real program relies on, seen from the sample's side.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "Driver.h"

namespace {

constexpr DWORD kWaitMs = 10000;
const wchar_t kCaption[] = L"驱动样例窗口";
enum : int { kEdit = 102, kLabel = 103, kList = 104 };

class SampleWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { drive::MakeDpiAware(); }

  void SetUp() override {
    ASSERT_TRUE(sample_.Start(drive::HostPath(TARVEL_DRIVER_SAMPLE), L"", L"C:\\"));
    drive::WindowQuery query;
    query.caption = kCaption;
    query.processId = sample_.id();
    window_ = drive::WaitTopWindow(query, kWaitMs);
    ASSERT_NE(window_, nullptr);
    label_ = drive::FindControlById(window_, kLabel);
    ASSERT_NE(label_, nullptr);
  }

  // Pops up the warning box with the sample's button and reads it.
  drive::MessageBoxInfo AskBox() {
    drive::MessageBoxInfo box;
    EXPECT_TRUE(drive::ClickButton(window_, L"提示框"));
    EXPECT_TRUE(drive::WaitMessageBox(sample_.id(), kWaitMs, box));
    return box;
  }

  drive::Program sample_;
  HWND window_ = nullptr;
  HWND label_ = nullptr;
};

TEST_F(SampleWindow, FindsItsWindowOnlyInItsProcess) {
  drive::WindowQuery query;
  query.caption = L"驱动样例";
  EXPECT_TRUE(drive::FindTopWindows(query).empty()) << "a caption matches exactly unless asked for its start";
  query.prefix = true;
  query.processId = sample_.id();
  EXPECT_EQ(drive::WaitTopWindow(query, 0), window_);
  query.processId = sample_.id() + 4;
  EXPECT_EQ(drive::WaitTopWindow(query, 100), nullptr);
  EXPECT_EQ(drive::ClassOf(window_), L"TarvelDriverSample");
}

TEST_F(SampleWindow, ListsControlsWithClassTextIdAndPlace) {
  const auto controls = drive::ListControls(window_);
  ASSERT_GE(controls.size(), 6u);
  const auto& button = controls[0];
  EXPECT_EQ(button.className, L"Button");
  EXPECT_EQ(button.text, L"按一下");
  EXPECT_EQ(button.id, 101);
  EXPECT_EQ(button.rect.left, 10);
  EXPECT_EQ(button.rect.top, 10);
  EXPECT_EQ(button.rect.right, 110);
  EXPECT_EQ(button.rect.bottom, 38);
  EXPECT_TRUE(button.visible && button.enabled);
  EXPECT_EQ(controls[1].className, L"Edit");
  EXPECT_EQ(controls[2].text, L"准备好了");
  EXPECT_EQ(controls[3].className, L"SysListView32");
  EXPECT_EQ(controls[4].className, L"SysHeader32") << "the list's own header, a grandchild, is listed too";
  EXPECT_EQ(drive::FindControl(window_, L"button", L"信息框"), controls[6].hwnd);
  EXPECT_EQ(drive::FindControl(window_, L"button", L"没有"), nullptr);
}

TEST_F(SampleWindow, ClicksButtonsAndTypes) {
  ASSERT_TRUE(drive::ClickButton(window_, L"按一下"));
  ASSERT_TRUE(drive::ClickButton(window_, L"按一下"));
  EXPECT_TRUE(drive::WaitText(label_, L"已按下 2 次", kWaitMs)) << drive::ReadText(label_);
  EXPECT_FALSE(drive::ClickButton(window_, L"没有这个"));

  const HWND edit = drive::FindControlById(window_, kEdit);
  ASSERT_TRUE(drive::TypeText(edit, L"com.demo 游戏/1"));
  EXPECT_EQ(drive::ReadText(edit), L"com.demo 游戏/1");
}

TEST_F(SampleWindow, ReadsAndAnswersMessageBoxes) {
  drive::MessageBoxInfo box = AskBox();
  EXPECT_EQ(box.caption, L"提示");
  EXPECT_EQ(box.text, L"要继续吗?");
  EXPECT_EQ(box.buttons.size(), 2u);
  EXPECT_EQ(box.icon, drive::BoxIcon::Warning) << drive::BoxIconName(box.icon);
  EXPECT_FALSE(drive::IsWindowEnabledNow(window_)) << "a modal box disables its owner";
  ASSERT_TRUE(drive::AnswerMessageBox(box, IDCANCEL));
  EXPECT_TRUE(drive::WaitText(label_, L"回答 2", kWaitMs)) << drive::ReadText(label_);

  box = AskBox();
  ASSERT_TRUE(drive::AnswerMessageBox(box, IDOK));
  EXPECT_TRUE(drive::WaitText(label_, L"回答 1", kWaitMs)) << drive::ReadText(label_);

  ASSERT_TRUE(drive::ClickButton(window_, L"信息框"));
  ASSERT_TRUE(drive::WaitMessageBox(sample_.id(), kWaitMs, box));
  EXPECT_EQ(box.text, L"完成了。");
  EXPECT_EQ(box.icon, drive::BoxIcon::Information) << drive::BoxIconName(box.icon);
  EXPECT_TRUE(drive::AnswerMessageBox(box, IDOK));
}

TEST_F(SampleWindow, ReadsListRowsAndPicksOneWithTheMouse) {
  const HWND list = drive::FindControlById(window_, kList);
  const std::vector<std::vector<std::wstring>> expected = {
      {L"emulator-5554", L"device"}, {L"R58M123", L"device"}, {L"第三台", L"offline"}};
  EXPECT_EQ(drive::ReadListRows(list), expected);
  ASSERT_TRUE(drive::PickListRow(list, 1));
  EXPECT_TRUE(drive::WaitText(label_, L"点了 R58M123", kWaitMs))
      << "NM_CLICK did not arrive: " << drive::ReadText(label_);
  ASSERT_TRUE(drive::PickListRow(list, 2));
  EXPECT_TRUE(drive::WaitText(label_, L"点了 第三台", kWaitMs)) << drive::ReadText(label_);
  // Counted from the end: -1 is the last row, -3 the first; none before it.
  ASSERT_TRUE(drive::PickListRow(list, -3));
  EXPECT_TRUE(drive::WaitText(label_, L"点了 emulator-5554", kWaitMs)) << drive::ReadText(label_);
  ASSERT_TRUE(drive::PickListRow(list, -1));
  EXPECT_TRUE(drive::WaitText(label_, L"点了 第三台", kWaitMs)) << drive::ReadText(label_);
  EXPECT_FALSE(drive::PickListRow(list, -4));
}

TEST_F(SampleWindow, CloseBoxEndsTheProgramAndItsExitCodeIsRead) {
  ASSERT_TRUE(drive::CloseWindow(window_));
  DWORD code = 0;
  ASSERT_TRUE(drive::WaitProcessExit(sample_.id(), kWaitMs, code));
  EXPECT_EQ(code, 3u);
}

TEST_F(SampleWindow, SavesAScreenshotOfTheWindow) {
  const std::wstring dir = drive::HostPath(TARVEL_SCREENSHOT_DIR);
  CreateDirectoryW(dir.c_str(), nullptr);
  const std::wstring path = dir + L"\\driver-sample.png";
  ASSERT_TRUE(drive::SaveWindowScreenshot(window_, path));
  std::string png;
  if (FILE* file = _wfopen(path.c_str(), L"rb")) {
    char chunk[4096];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, file)) > 0;) png.append(chunk, n);
    fclose(file);
  }
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  const auto be32 = [&](size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  RECT rect{};
  GetWindowRect(window_, &rect);
  EXPECT_EQ(be32(16), static_cast<unsigned>(rect.right - rect.left));
  EXPECT_EQ(be32(20), static_cast<unsigned>(rect.bottom - rect.top));
  // A blank capture (a screen DC that reads nothing) would hold one colour.
  const std::set<char> bytes(png.begin() + 41, png.end());
  EXPECT_GT(bytes.size(), 16u);
}

// tarvel-drive, the console form, run with its output in a file.
std::string RunDrive(const std::wstring& args, DWORD& exitCode) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  static int runs = 0;
  const std::wstring outPath = std::wstring(temp) + L"tarvel-drive-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                               std::to_wstring(++runs) + L".txt";
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  HANDLE out = CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  std::wstring commandLine = L"tarvel-drive " + args;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out;
  startup.hStdError = out;
  PROCESS_INFORMATION info{};
  exitCode = 99;
  if (CreateProcessW(drive::HostPath(TARVEL_DRIVE_EXE).c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                     CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info)) {
    WaitForSingleObject(info.hProcess, kWaitMs);
    GetExitCodeProcess(info.hProcess, &exitCode);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
  }
  CloseHandle(out);
  std::string text;
  if (FILE* file = _wfopen(outPath.c_str(), L"rb")) {
    char chunk[4096];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
    fclose(file);
  }
  DeleteFileW(outPath.c_str());
  return text;
}

TEST_F(SampleWindow, TheConsoleCommandDrivesTheSameWay) {
  const std::wstring pid = L" --pid " + std::to_wstring(sample_.id()) + L" ";
  DWORD code = 0;
  const std::string list = RunDrive(L"list" + pid + kCaption, code);
  EXPECT_EQ(code, 0u);
  EXPECT_NE(list.find("Button\t101\t10,10,100x28\t\xE6\x8C\x89\xE4\xB8\x80\xE4\xB8\x8B\n"), std::string::npos)
      << "UTF-8 lines of class, id, place and text: " << list;

  EXPECT_EQ(RunDrive(L"click" + pid + kCaption + L" 提示框", code), "");
  EXPECT_EQ(code, 0u);
  const std::string box = RunDrive(L"msgbox" + pid + L"cancel", code);
  EXPECT_EQ(code, 0u);
  EXPECT_NE(box.find("icon\twarning\n"), std::string::npos) << box;
  EXPECT_TRUE(drive::WaitText(label_, L"回答 2", kWaitMs)) << drive::ReadText(label_);

  EXPECT_NE(RunDrive(L"text" + pid + kCaption + L" 103", code).find("\xE5\x9B\x9E\xE7\xAD\x94 2"), std::string::npos);
  RunDrive(L"find --timeout 100" + pid + L"没有这个窗口", code);
  EXPECT_EQ(code, 1u) << "a window that is not there";
  RunDrive(L"frobnicate", code);
  EXPECT_EQ(code, 2u) << "an unknown command";
}

}  // namespace
