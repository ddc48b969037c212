#include "bridge/adb/DeviceList.h"

#include "support/qvString.h"

namespace {

// Each device line "SERIAL<TAB>STATE" with a non-empty serial, as
// visit(serial, state). A line ends at a lone CR too, so "\r\r\n" leaves no
// CR behind. The output may be large; its lines are looked at in place.
template <class Visit>
void ForEachDeviceLine(const std::wstring& output, Visit visit) {
  ForEachLine(output, [&visit](std::wstring_view line) {
    const size_t tab = line.find(L'\t');
    if (tab != std::wstring_view::npos && tab != 0) visit(line.substr(0, tab), line.substr(tab + 1));
  });
}

// The serials of the device lines whose state passes the test.
template <class StateTest>
std::vector<std::wstring> SerialsInState(const std::wstring& output, StateTest inState) {
  std::vector<std::wstring> serials;
  ForEachDeviceLine(output, [&serials, &inState](std::wstring_view serial, std::wstring_view state) {
    if (inState(state)) serials.emplace_back(serial);
  });
  return serials;
}

}  // namespace

std::vector<std::wstring> ParseDeviceList(const std::wstring& output) {
  return SerialsInState(output, [](std::wstring_view state) { return state == L"device"; });
}

std::vector<std::wstring> ParseListedSerials(const std::wstring& output) {
  return SerialsInState(output, [](std::wstring_view) { return true; });
}

std::vector<DeviceState> ParseDeviceStates(const std::wstring& output) {
  std::vector<DeviceState> devices;
  ForEachDeviceLine(output, [&devices](std::wstring_view serial, std::wstring_view state) {
    const size_t first = state.find_first_not_of(L" \t");
    if (first == std::wstring_view::npos) return;
    state = state.substr(first, state.find_last_not_of(L" \t") + 1 - first);
    devices.push_back({std::wstring(serial), std::wstring(state)});
  });
  return devices;
}
