// Any adb output in any split, for a run of two whole folders: the verdicts
// read piece by piece are the ones read from the whole; the count of files
// adb named never goes back nor past the files; and no folder arrived
// from a run that failed or without a closing line of its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bridge/adb/PushBatch.h"
#include "tests/fuzz/bridge/FuzzPieces.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::vector<PushTreeSource> sources = {{L"C:\\p\\a", {L"/sdcard/a/x", L"/sdcard/a/b/y"}},
                                               {L".\\c d", {L"/sdcard/c d/z"}}};
  const FuzzPieces input = ReadFuzzPieces(data, size);
  const std::wstring& output = input.output;

  PushTreeReader pieces(sources);
  size_t from = 0, named = 0;
  for (const size_t cut : input.cuts) {
    pieces.Feed(std::wstring_view(output).substr(from, cut - from));
    if (pieces.named() < named || pieces.named() > 3 || pieces.percent() > 100) std::abort();
    named = pieces.named();
    from = cut;
  }
  pieces.End();
  PushTreeReader whole(sources);
  whole.Feed(output);
  whole.End();
  for (size_t s = 0; s < sources.size(); ++s) {
    for (const bool exitedWell : {true, false}) {
      if (pieces.Arrived(s, exitedWell) != whole.Arrived(s, exitedWell)) std::abort();
    }
    if (whole.Arrived(s, false)) std::abort();  // a run that failed delivers nothing
    if (whole.Arrived(s, true) && output.find(sources[s].local + L"\\: ") == std::wstring::npos) std::abort();
  }
  return 0;
}
