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
#include "tests/fuzz/bridge/FuzzPieces.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const FuzzPieces input = ReadFuzzPieces(data, size);
  const std::wstring& output = input.output;
  const std::vector<size_t>& cuts = input.cuts;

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
    // The number's digits fill the three places after any blanks, so a
    // leading zero is one of them: "[ 64%] " and "[064%] " both say 64.
    bool found = false;
    for (int digits = 1; digits <= 3 && !found; ++digits) {
      wchar_t line[8];
      const int length = swprintf(line, 8, L"[%*ls%0*d%%] ", 3 - digits, L"", digits, whole.percent());
      found = length == 7 && output.find(line) != std::wstring::npos;
    }
    if (!found) std::abort();
  }
  return 0;
}
