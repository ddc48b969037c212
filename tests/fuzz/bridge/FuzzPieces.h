#pragma once
// The input of the output readers' fuzz targets: the first byte says how many
// cut points follow (up to seven), each one byte; the rest is adb's output
// as UTF-8. The cuts come sorted, the output's end last.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/qvString.h"

struct FuzzPieces {
  std::wstring output;
  std::vector<size_t> cuts;
};

inline FuzzPieces ReadFuzzPieces(const uint8_t* data, size_t size) {
  FuzzPieces pieces;
  const size_t cutCount = std::min<size_t>(data[0] % 8, size - 1);
  pieces.output = Utf8ToWide(std::string(reinterpret_cast<const char*>(data) + 1 + cutCount, size - 1 - cutCount));
  for (size_t k = 0; k < cutCount; ++k) pieces.cuts.push_back(data[1 + k] % (pieces.output.size() + 1));
  std::sort(pieces.cuts.begin(), pieces.cuts.end());
  pieces.cuts.push_back(pieces.output.size());
  return pieces;
}
