// The device list as Google's adb.exe prints it: a ready phone and one that
// never accepts this computer's key.
#include <windows.h>

#include "RealAdbFixture.h"
#include "bridge/UnitAdb.h"

namespace {

class DevicesRealAdbTest : public RealAdbTest {};

TEST_F(DevicesRealAdbTest, OnlyTheReadyDeviceIsOffered) {
  const SimDevice phone = Sim("phone");
  const SimDevice locked = Sim("locked");
  // adb 1.0.40 lists a TCP device that refuses its key only while "adb
  // connect" waits for it (run_tests.py started that connect): wait for it.
  std::wstring raw;
  for (int i = 0; i < 40 && raw.find(locked.serial + L"\tunauthorized") == std::wstring::npos; ++i) {
    raw = RunAdb(L"adb devices");
    Sleep(100);
  }
  ASSERT_NE(raw.find(locked.serial + L"\tunauthorized\r\n"), std::wstring::npos) << WideToUtf8(raw);
  EXPECT_NE(raw.find(phone.serial + L"\tdevice\r\n"), std::wstring::npos) << WideToUtf8(raw);

  EXPECT_EQ(ListDevices(), phone.serial + L"\r\n");
  EXPECT_EQ(AcquireDevices(), std::vector<std::wstring>{phone.serial});
  // One ready device: no connect attempt, so the list is unchanged.
  EXPECT_EQ(RunAdb(L"adb devices").find(L"127.0.0.1:5555"), std::wstring::npos);
}

}  // namespace
