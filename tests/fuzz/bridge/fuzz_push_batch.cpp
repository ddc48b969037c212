// Any adb output in any split, for a run of three files: the verdicts read
// piece by piece are the ones read from the whole; the file adb is on never
// goes back; and no file arrived without a line of its own that says so.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bridge/adb/PushBatch.h"
#include "tests/fuzz/bridge/FuzzPieces.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::vector<PushBatchFile> files = {
      {L"C:\\p\\a", L"/sdcard/d/a"}, {L"C:\\p\\b b", L"/sdcard/d/b b"}, {L"C:\\p\\c", L"/sdcard/d/c"}};
  const FuzzPieces input = ReadFuzzPieces(data, size);
  const std::wstring& output = input.output;
  const std::vector<size_t>& cuts = input.cuts;

  PushBatchReader pieces(files);
  size_t from = 0, current = 0;
  for (const size_t cut : cuts) {
    pieces.Feed(std::wstring_view(output).substr(from, cut - from));
    if (pieces.current() < current || pieces.current() > files.size() || pieces.percent() > 100) std::abort();
    current = pieces.current();
    from = cut;
  }
  pieces.End();
  const std::vector<bool> whole = PushBatchArrived(output, files);
  for (size_t i = 0; i < files.size(); ++i) {
    if (pieces.Arrived(i) != whole[i]) std::abort();
    if (whole[i] && output.find(files[i].local + L": 1 file pushed") == std::wstring::npos) std::abort();
  }
  return 0;
}
