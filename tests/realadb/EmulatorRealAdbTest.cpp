// No device listed: the program attaches the local emulator on port 5555
// with "adb connect 127.0.0.1" and then works with it.
#include "RealAdbFixture.h"
#include "bridge/UnitAdb.h"

namespace {

class EmulatorRealAdbTest : public RealAdbTest {};

TEST_F(EmulatorRealAdbTest, AcquireDeviceConnectsTheLocalEmulator) {
  const SimDevice emulator = Sim("emulator");
  ASSERT_EQ(emulator.serial, L"127.0.0.1:5555");
  EXPECT_EQ(ListDevices(), L"");
  EXPECT_EQ(AcquireDevices(), std::vector<std::wstring>{L"127.0.0.1:5555"});

  // The attached emulator takes folders and files like any device.
  MakeDeviceDirs(L"127.0.0.1:5555", L"Android/obb/com.example.game");
  const std::wstring local = LocalFile(L"main.1.com.example.game.obb", "obb bytes");
  EXPECT_EQ(PushFile(L"127.0.0.1:5555", local, L"/sdcard/Android/obb/com.example.game/"), 1);
  EXPECT_TRUE(DeviceFileIs(emulator, L"/sdcard/Android/obb/com.example.game/main.1.com.example.game.obb", "obb bytes"));
  ExpectNothingInterpreted(emulator);
}

}  // namespace
