// Any text, single-quoted for sh: the device's sh reads back exactly one word,
// the text itself, and sees nothing to interpret.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bridge/adb/AdbQuoting.h"
#include "support/qvString.h"
#include "tests/fakeadb/ShellWords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring text = Utf8ToWide(std::string(reinterpret_cast<const char*>(data), size));
  const auto parsed = fakeadb::ParseShellWords(L"mkdir " + ShellQuote(text));
  if (!parsed.Safe()) std::abort();
  if (parsed.words.size() != 2 || parsed.words[0] != L"mkdir" || parsed.words[1] != text) std::abort();
  return 0;
}
