// Whatever the display name, the folder name stays one name inside its
// parent folder: never empty, never only dots and blanks, no separator, no
// character Windows refuses in a name (control characters included), no dot
// or blank at its end and no reserved device name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/qvFileNames.h"
#include "support/qvString.h"

namespace {

// Windows opens a device for the name up to its first dot, without the
// blanks before it, in any case.
bool OpensADevice(const std::wstring& name) {
  std::wstring part = name.substr(0, name.find(L'.'));
  while (!part.empty() && part.back() == L' ') part.pop_back();
  for (wchar_t& c : part) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  for (const wchar_t* device : {L"aux", L"prn", L"con", L"nul"}) {
    if (part == device) return true;
  }
  return part.size() == 4 && (part.compare(0, 3, L"com") == 0 || part.compare(0, 3, L"lpt") == 0) &&
         std::wstring(L"123456789\u00B9\u00B2\u00B3").find(part[3]) != std::wstring::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring name = Utf8ToWide(std::string(reinterpret_cast<const char*>(data), size));
  const std::wstring safe = SafeFileName(name);
  if (safe.empty() || safe.find_first_not_of(L". ") == std::wstring::npos) {
    abort();
  }
  for (const wchar_t c : safe) {
    if (c < 0x20 || std::wstring(L"\\/*|\":?<>").find(c) != std::wstring::npos) abort();
  }
  if (safe.back() == L'.' || safe.back() == L' ') abort();
  if (OpensADevice(safe)) {
    abort();
  }
  return 0;
}
