#include "bridge/adb/AdbOutput.h"

#include "support/qvString.h"

namespace {

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
  return text.compare(0, std::char_traits<wchar_t>::length(prefix), prefix) == 0;
}

bool EndsWith(const std::wstring& text, const wchar_t* suffix) {
  const std::wstring tail(suffix);
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

namespace {

// The serials of the device lines whose state passes the test.
template <class StateTest>
std::vector<std::wstring> SerialsInState(const std::wstring& output, StateTest inState) {
  std::vector<std::wstring> serials;
  // A line ends at a lone CR too, so "\r\r\n" leaves no CR behind. The
  // output may be large; its lines are looked at in place.
  ForEachLine(output, [&serials, &inState](std::wstring_view line) {
    const size_t tab = line.find(L'\t');
    if (tab != std::wstring_view::npos && tab != 0 && inState(line.substr(tab + 1))) {
      serials.emplace_back(line.substr(0, tab));
    }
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

bool PushSucceeded(const std::wstring& output) {
  const size_t p = output.find(L"bytes in");
  bool summary = p != std::wstring::npos && p != 0;
  for (const auto& line : SplitLines(output)) {
    if (StartsWith(line, L"adb: error:") || StartsWith(line, L"adb.exe: error:")) {
      return false;
    }
    // An empty file's summary has no byte count: the whole line is
    // "LOCAL: 1 file pushed." (older adb) or "... pushed, 0 skipped.";
    // a summary cut short by a dying adb is no summary.
    summary = summary || EndsWith(line, L": 1 file pushed.") || EndsWith(line, L": 1 file pushed, 0 skipped.");
  }
  return summary;
}

bool InstallSucceeded(const std::wstring& output) {
  for (const auto& line : SplitLines(output)) {
    if (line == L"Success") {
      return true;
    }
  }
  return false;
}
