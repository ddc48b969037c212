// The streaming decoder gives the text of the whole input for any split of
// it: the first byte says how many cuts, the next bytes where (a cut may fall
// inside a sequence, and pieces may be empty).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/qvString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  const size_t cutCount = std::min<size_t>(data[0] % 8, size - 1);
  const std::string bytes(reinterpret_cast<const char*>(data) + 1 + cutCount, size - 1 - cutCount);
  std::vector<size_t> cuts;
  for (size_t k = 0; k < cutCount; ++k) {
    cuts.push_back(bytes.empty() ? 0 : data[1 + k] % (bytes.size() + 1));
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.push_back(bytes.size());

  std::wstring text;
  Utf8Decoder decoder;
  size_t from = 0;
  for (const size_t cut : cuts) {
    decoder.Append(bytes.data() + from, cut - from, text);
    from = cut;
  }
  decoder.Finish(text);
  if (text != Utf8ToWide(bytes)) {
    abort();
  }
  return 0;
}
