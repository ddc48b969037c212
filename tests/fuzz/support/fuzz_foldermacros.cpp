// The folder macro rules over a system made of the fuzz input: the
// expansion ends, and its result is bounded by the buffer plus what the
// bounded number of replacements can add.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/qvString.h"
#include "tests/support/FakeFolderMacroHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  // First byte: Windows version and which of the parts play which role;
  // the rest: UTF-8 parts split at 0x01.
  const int version = data[0] & 1 ? 5 : 6;
  std::vector<std::wstring> parts;
  std::string part;
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == 1) {
      parts.push_back(Utf8ToWide(part));
      part.clear();
    } else {
      part.push_back(static_cast<char>(data[i]));
    }
  }
  parts.push_back(Utf8ToWide(part));
  parts.resize(std::max<size_t>(parts.size(), 6));

  FakeFolderMacroHost host;
  host.version = version;
  host.programFolder = parts[1];
  host.variables[L"ProgramW6432"] = parts[2];
  host.variables[L"A"] = parts[3];
  host.folders[0x00] = parts[4];
  host.folders[0x26] = parts[5];
  host.folders[0x2A] = parts[5];
  host.folders[0x05] = parts[4] + parts[3];
  if (data[0] & 2) {
    host.longNames[parts[0]] = parts[2];
  }
  size_t longest = 0;
  for (const std::wstring& p : parts) {
    longest = std::max(longest, p.size() * 2);
  }

  const std::wstring result = ExpandFolderMacrosWith(parts[0], host);
  const size_t bound = std::max(kEnvironmentBufferSize - 1 + kMaxMacroReplacements * longest, longest);
  if (result.size() > bound || host.expansions > kMaxMacroReplacements + 1) {
    abort();
  }
  if (parts[0].empty() && !result.empty()) {
    abort();
  }
  return 0;
}
