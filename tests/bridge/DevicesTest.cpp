// Device discovery and choice against the simulated adb, with a scripted picker.
#include <gtest/gtest.h>

#include "PackageFixture.h"
#include "ScriptedPicker.h"
#include "bridge/UnitAdb.h"

namespace {

using Args = std::vector<std::wstring>;
const Args kDevices = {L"devices"};
const Args kConnect = {L"connect", L"127.0.0.1"};

class DevicesTest : public PackageFixture {
protected:
    void SetUp() override
    {
        PackageFixture::SetUp();
        SetDevicePicker(picker.Picker());
    }
    void TearDown() override
    {
        SetDevicePicker(nullptr);
        PackageFixture::TearDown();
    }
    void Devices(std::vector<fakeadb::Device> devices)
    {
        scenario.devices = std::move(devices);
        WriteScenario();
    }
    ScriptedPicker picker;
};

TEST_F(DevicesTest, OneReadyDeviceNeedsNoPickerAndNoConnect)
{
    // A first call also meets the daemon's start lines and Windows' "\r\r\n".
    scenario.daemonRunning = false;
    scenario.lineEnd = L"\r\r\n";
    Devices({{L"emulator-5554", L"device"}, {L"old", L"offline"}});
    EXPECT_EQ(AcquireDevice(), L"emulator-5554");
    EXPECT_EQ(Commands(), (std::vector<Args>{kDevices}));
    EXPECT_TRUE(picker.shown.empty());
}

TEST_F(DevicesTest, NoDeviceTriesTheLocalEmulatorOnce)
{
    scenario.connect = fakeadb::ConnectResult::Appears;
    Devices({});
    EXPECT_EQ(AcquireDevice(), L"127.0.0.1:5555");
    EXPECT_EQ(Commands(), (std::vector<Args>{kDevices, kConnect, kDevices}));
}

TEST_F(DevicesTest, DevicesNotReadyAreNeverOffered)
{
    scenario.connect = fakeadb::ConnectResult::Fails;
    Devices({{L"A", L"unauthorized"}, {L"B", L"offline"}, {L"mydevice7", L"offline"}});
    EXPECT_EQ(ListDevices(), L"");
    EXPECT_EQ(AcquireDevice(), L"");
    EXPECT_EQ(Commands(), (std::vector<Args>{kDevices, kDevices, kConnect, kDevices}));
    EXPECT_TRUE(picker.shown.empty());
}

TEST_F(DevicesTest, TwoDevicesAskThePicker)
{
    Devices({{L"device01", L"device"}, {L"emulator-5556", L"device"}});
    EXPECT_EQ(ListDevices(), L"device01\r\nemulator-5556\r\n");
    picker.clickedRow = 1;
    EXPECT_EQ(AcquireDevice(), L"emulator-5556");
    ASSERT_EQ(picker.shown.size(), 1u);
    EXPECT_EQ(picker.shown[0], (Args{L"device01", L"emulator-5556"}));
}

TEST_F(DevicesTest, ClosedPickerGivesNoDeviceAndNoConnect)
{
    scenario.connect = fakeadb::ConnectResult::Appears;
    Devices({{L"A", L"device"}, {L"B", L"device"}});
    picker.clickedRow = -1;
    EXPECT_EQ(SelectDevice(), L"-1");
    EXPECT_EQ(AcquireDevice(), L"");
    EXPECT_EQ(Commands(), (std::vector<Args>{kDevices, kDevices}));
}

TEST_F(DevicesTest, MissingAdbMeansNoDevice)
{
    DeleteFileW(AdbPath.c_str());
    EXPECT_EQ(AcquireDevice(), L"");
    EXPECT_TRUE(picker.shown.empty());
}

}  // namespace
