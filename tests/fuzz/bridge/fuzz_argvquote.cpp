// Any list of arguments (the input split at NUL bytes), quoted and joined:
// the Microsoft argv rules give back exactly the same list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bridge/adb/AdbQuoting.h"
#include "support/qvString.h"
#include "tests/fakeadb/MsArgv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::wstring> args = {L"adb"};
  std::string piece;
  for (size_t i = 0; i <= size; ++i) {
    if (i == size || data[i] == 0) {
      args.push_back(Utf8ToWide(piece));
      piece.clear();
    } else {
      piece.push_back(static_cast<char>(data[i]));
    }
  }
  std::wstring line = QuoteArgument(args[0]);
  for (size_t i = 1; i < args.size(); ++i) line += L" " + QuoteArgument(args[i]);
  if (fakeadb::SplitWindowsCommandLine(line) != args) std::abort();
  return 0;
}
