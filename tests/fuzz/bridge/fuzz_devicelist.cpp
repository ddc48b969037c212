// Any adb output: the device list holds only non-empty serials without TAB or
// line ends, each of which adb printed on a line of its own as SERIAL<TAB>device;
// the serials listed in any state are such serials too, the ready ones among
// them in the same order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bridge/adb/DeviceList.h"
#include "support/qvString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring output = Utf8ToWide(std::string(reinterpret_cast<const char*>(data), size));
  size_t from = 0;
  for (const auto& serial : ParseDeviceList(output)) {
    if (serial.empty() || serial.find_first_of(L"\t\r\n") != std::wstring::npos) std::abort();
    // Found in order, followed by TAB and "device" and a line end or the end.
    const std::wstring line = serial + L"\tdevice";
    size_t at = output.find(line, from);
    while (at != std::wstring::npos) {
      const size_t end = at + line.size();
      const bool startsLine = at == 0 || output[at - 1] == L'\n' || output[at - 1] == L'\r';
      const bool endsLine = end == output.size() || output[end] == L'\n' || output[end] == L'\r';
      if (startsLine && endsLine) break;
      at = output.find(line, at + 1);
    }
    if (at == std::wstring::npos) std::abort();
    from = at + line.size();
  }
  const auto ready = ParseDeviceList(output);
  size_t next = 0;
  for (const auto& serial : ParseListedSerials(output)) {
    if (serial.empty() || serial.find_first_of(L"\t\r\n") != std::wstring::npos) std::abort();
    if (next < ready.size() && serial == ready[next]) ++next;
  }
  if (next != ready.size()) std::abort();
  return 0;
}
