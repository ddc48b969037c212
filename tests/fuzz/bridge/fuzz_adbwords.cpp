// Any adb output: the free room of df is unknown or a count of bytes no
// device exceeds, and one filesystem is one whichever row comes first; the words kept about a failure are one line that
// adb printed; every listed device has a serial and a state of one line each.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bridge/adb/AdbWords.h"
#include "bridge/adb/DeviceList.h"
#include "bridge/adb/DeviceSpace.h"
#include "support/qvString.h"

namespace {

void ExpectOneLineOf(const std::wstring& words, const std::wstring& output) {
  if (words.find_first_of(L"\r\n") != std::wstring::npos) std::abort();
  if (output.find(words) == std::wstring::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring output = Utf8ToWide(std::string(reinterpret_cast<const char*>(data), size));
  const long long free = ParseDfFree(output);
  if (free < -1 || free >= (1LL << 60)) std::abort();
  DeviceRoom room;
  if (RoomFromOneRun(output, room) && (room.sdcardFree < 0 || room.dataFree < 0)) std::abort();
  const DfTable table = ParseDf(output);
  if (table.rows.size() >= 2 &&
      OneFilesystem(table.rows[0], table.rows[1], true) != OneFilesystem(table.rows[1], table.rows[0], true))
    std::abort();
  ExpectOneLineOf(InstallFailureWords(output), output);
  ExpectOneLineOf(PushFailureWords(output), output);
  for (const auto& device : ParseDeviceStates(output)) {
    if (device.serial.empty() || device.state.empty()) std::abort();
    if (device.serial.find_first_of(L"\t\r\n") != std::wstring::npos) std::abort();
    if (device.state.find_first_of(L"\r\n") != std::wstring::npos) std::abort();
  }
  return 0;
}
