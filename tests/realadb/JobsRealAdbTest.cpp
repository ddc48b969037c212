// Both install jobs end to end with Google's adb.exe beside Tarvel.exe, as in
// a user's package: Tarvel started like a user starts it, its boxes answered,
// and the simulated device's storage checked afterwards. The device ("phone")
// lacks the cmd feature, so adb installs by pushing the APK to
// /data/local/tmp, which a Chinese APK name must survive. Tarvel's adb runs
// reach run_tests.py's server through ANDROID_ADB_SERVER_PORT, inherited.
#include <windows.h>

#include "JobPackage.h"
#include "RealAdbFixture.h"
#include "bridge/UnitAdb.h"

namespace {

constexpr wchar_t kApkName[] = L"游戏 安装包.apk";
constexpr wchar_t kInstallButton[] = L"智能安装到手机/模拟器";
constexpr wchar_t kConfirm[] = L"本操作可能会耗费比较长的时间,请耐心等待.";
// A job takes about ten seconds here; both tests must fit in CTest's limit
// even when both fail slowly.
constexpr DWORD kJobWaitMs = 90000;

std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\') + 1); }

class JobsRealAdbTest : public RealAdbTest {
protected:
    JobsRealAdbTest() : package(L"realadb_" + jobs_e2e::TestName()) {}
    ~JobsRealAdbTest() override { CloseTutorial(); }

    void SetUp() override
    {
        RealAdbTest::SetUp();
        phone = Sim("phone");
        // The same device serves both tests: each starts from shared storage
        // as a new phone has it, so what it finds there is its own job's.
        fakeadb::detail::RemoveTree(HostPath(phone, L"/sdcard") + L"\\");
        for (const wchar_t* folder : {L"\\Android\\obb", L"\\Android\\data", L"\\Download"}) {
            fakeadb::detail::ForceFolder(phone.storage + L"\\sdcard" + folder);
        }
        ASSERT_TRUE(LayOutWithRealAdb());
    }

    // The job tests' package (OBB files, a tree with Chinese, hidden and
    // hostile names, empty folders, the tutorial), with a real APK under a
    // Chinese name and Google's adb.exe and its DLLs in place of the simulated adb.
    bool LayOutWithRealAdb()
    {
        if (!jobs_e2e::LayOut(package)) return false;
        DeleteFileW((package.path() + L"fakeadb.ini").c_str());
        DeleteFileW((package.path() + L"demo.apk").c_str());
        bool ok = package.WriteIni(e2e::IniText(L"拼图演示", e2e::Gbk(kApkName), jobs_e2e::kObbId)) &&
                  package.WriteFile(kApkName, GoodApk());
        const std::wstring adbFolder = FolderOf(AdbPath);
        for (const wchar_t* file : {L"adb.exe", L"AdbWinApi.dll", L"AdbWinUsbApi.dll"}) {
            ok = ok && CopyFileW((adbFolder + file).c_str(), (package.path() + file).c_str(), FALSE);
        }
        return ok;
    }

    void ExpectDataOnTheDevice()
    {
        for (const auto& f : jobs_e2e::ObbFiles()) {
            EXPECT_TRUE(DeviceFileIs(phone, jobs_e2e::ObbTarget(f.relative), f.bytes)) << Narrow(f.relative);
        }
        for (const auto& f : jobs_e2e::TreeFiles()) {
            EXPECT_TRUE(DeviceFileIs(phone, jobs_e2e::TreeTarget(f.relative), f.bytes)) << Narrow(f.relative);
        }
        for (const auto& d : jobs_e2e::EmptyTreeFolders()) {
            const std::wstring folder = jobs_e2e::TreeTarget(d);
            EXPECT_TRUE(DeviceFolderExists(phone, folder)) << Narrow(d);
            EXPECT_TRUE(DeviceFolderNames(phone, folder).empty()) << Narrow(d);
        }
        ExpectNothingInterpreted(phone);
    }

    HWND WaitTutorial(DWORD timeoutMs)
    {
        drive::WindowQuery query;
        query.caption = jobs_e2e::kTutorialViewer;
        return drive::WaitTopWindow(query, timeoutMs);
    }
    void CloseTutorial()
    {
        drive::WindowQuery query;
        query.caption = jobs_e2e::kTutorialViewer;
        for (HWND viewer : drive::FindTopWindows(query)) drive::CloseWindow(viewer);
        drive::WaitNoTopWindow(query, 3000);
    }

    SimDevice phone;
    e2e::PackageFolder package;
    e2e::TarvelRun run;
};

TEST_F(JobsRealAdbTest, InstallButtonInstallsTheApkAndUploadsEveryFile)
{
    ASSERT_TRUE(run.Start(package));
    HWND window = run.WaitWindow(e2e::MainCaption(), 30000);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(drive::ClickButton(window, kInstallButton));
    drive::MessageBoxInfo box;
    ASSERT_TRUE(run.WaitMessageBox(box, 30000));
    ASSERT_EQ(box.text, kConfirm);
    ASSERT_TRUE(jobs_e2e::Answer(box, IDOK));

    ASSERT_TRUE(run.WaitMessageBox(box, kJobWaitMs));
    EXPECT_EQ(box.text, L"安装成功。");
    EXPECT_EQ(box.icon, drive::BoxIcon::Information);
    ASSERT_TRUE(jobs_e2e::Answer(box, IDOK));
    EXPECT_EQ(run.CloseAndWait(window), 0);

    // pm got the APK's own bytes through adb's push install, under a name
    // adb kept whole, and adb removed its copy from the device.
    const auto installed = NewLogLines(phone, "installed");
    ASSERT_EQ(installed.size(), 1u);
    EXPECT_NE(installed[0].find("/data/local/tmp/package.apk"), std::string::npos) << installed[0];
    EXPECT_TRUE(DeviceFileIs(phone, L"/data/app/package.apk", GoodApk()));
    EXPECT_TRUE(DeviceFolderNames(phone, L"/data/local/tmp").empty());
    ExpectDataOnTheDevice();
}

TEST_F(JobsRealAdbTest, UnattendedRunUploadsTheDataOpensTheTutorialAndEnds)
{
    ASSERT_TRUE(run.Start(package, L" x"));
    ASSERT_NE(run.WaitWindow(e2e::kProgressCaption, 30000), nullptr);
    // The tutorial comes at the job's end; a box before it is a failure.
    drive::MessageBoxInfo box;
    HWND tutorial = nullptr;
    for (DWORD waited = 0; !tutorial && waited < kJobWaitMs; waited += 500) {
        ASSERT_FALSE(run.WaitMessageBox(box, 0)) << Narrow(box.text);
        tutorial = WaitTutorial(500);
    }
    EXPECT_NE(tutorial, nullptr);
    DWORD code = 1;
    EXPECT_TRUE(drive::WaitProcessExit(run.id(), 30000, code));
    EXPECT_EQ(code, 0u);
    EXPECT_FALSE(drive::WaitMessageBox(run.id(), 0, box));

    ExpectDataOnTheDevice();
    EXPECT_TRUE(NewLogLines(phone, "installed").empty());   // never the APK here
}

}  // namespace
