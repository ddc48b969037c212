// Any adb output in any split: the percent read piece by piece is the one
// read from the whole, never above 100, and only ever the number of a line
// that starts "[NNN%] " (blanks before the digits).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bridge/PushProgress.h"
#include "support/qvString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t cutCount = std::min<size_t>(data[0] % 8, size - 1);
  const std::wstring output =
      Utf8ToWide(std::string(reinterpret_cast<const char*>(data) + 1 + cutCount, size - 1 - cutCount));
  std::vector<size_t> cuts;
  for (size_t k = 0; k < cutCount; ++k) cuts.push_back(data[1 + k] % (output.size() + 1));
  std::sort(cuts.begin(), cuts.end());
  cuts.push_back(output.size());

  PushPercentReader pieces;
  size_t from = 0;
  int last = 0;
  for (const size_t cut : cuts) {
    const bool rose = pieces.Feed(std::wstring_view(output).substr(from, cut - from));
    if (rose != (pieces.percent() > last) || pieces.percent() < last) std::abort();
    last = pieces.percent();
    from = cut;
  }
  PushPercentReader whole;
  whole.Feed(output);
  if (whole.percent() != pieces.percent() || whole.percent() > 100 || whole.percent() < 0) std::abort();
  if (whole.percent() > 0) {
    wchar_t line[8];
    swprintf(line, 8, L"[%3d%%] ", whole.percent());
    const size_t at = output.find(line);
    if (at == std::wstring::npos) std::abort();
  }
  return 0;
}
