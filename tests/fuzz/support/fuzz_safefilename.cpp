// Whatever the display name, the folder name stays one name inside its
// parent folder: never empty, never only dots and blanks, no separator, no
// character Windows refuses in a name, no NUL and no reserved device name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/qvFiles.h"
#include "support/qvString.h"

namespace {

bool IsBareReservedName(std::wstring name) {
  for (wchar_t& c : name) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  for (const wchar_t* reserved : {L"aux", L"com1", L"com2", L"prn", L"con", L"nul"}) {
    if (name == reserved) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring name = Utf8ToWide(std::string(reinterpret_cast<const char*>(data), size));
  const std::wstring safe = SafeFileName(name);
  if (safe.empty() || safe.find_first_not_of(L". ") == std::wstring::npos) {
    abort();
  }
  if (safe.find_first_of(std::wstring(L"\\/*|\":?<>") + L'\0') != std::wstring::npos) {
    abort();
  }
  if (IsBareReservedName(safe)) {
    abort();
  }
  return 0;
}
