#include "support/qvFileNames.h"

#include "support/qvPaths.h"

#include <algorithm>

namespace {

const wchar_t kFallbackName[] = L"新建文件";
// Windows' device names, lowered; a name is the device whatever its case and
// extension, so "COM3", "lpt1.txt" and "nul.tar.gz" all open the device.
// The superscript digits count as digits for COM and LPT.
const wchar_t* const kDeviceNames[] = {L"con", L"prn", L"aux", L"nul"};
const wchar_t kNumberedDevices[][4] = {L"com", L"lpt"};
const wchar_t kDeviceDigits[] = L"123456789\u00B9\u00B2\u00B3";

std::wstring TestForm(const std::wstring& text) {
  std::wstring lowered = text;
  for (wchar_t& c : lowered) {
    if (c >= L'A' && c <= L'Z') {
      c = static_cast<wchar_t>(c - L'A' + L'a');
    }
  }
  return lowered;
}

// The part of a name that Windows reads as the device: up to the first dot,
// without the blanks it drops at the end.
size_t DevicePartLength(const std::wstring& name) {
  size_t end = std::min(name.find(L'.'), name.size());
  while (end > 0 && name[end - 1] == L' ') --end;
  return end;
}

bool IsDeviceName(const std::wstring& text) {
  const std::wstring lowered = TestForm(text);
  for (const wchar_t* device : kDeviceNames) {
    if (lowered == device) return true;
  }
  for (const wchar_t* prefix : kNumberedDevices) {
    if (lowered.size() == 4 && lowered.compare(0, 3, prefix) == 0 &&
        std::wstring(kDeviceDigits).find(lowered[3]) != std::wstring::npos) {
      return true;
    }
  }
  return false;
}

std::wstring ReplaceCharacters(const std::wstring& name) {
  std::wstring result;
  result.reserve(name.size());
  for (const wchar_t c : name) {
    switch (c) {
      case L'\\':
      case L'/':
      case L'*':
      case L'|':
      case L'"':
        break;
      case L':':
        result.push_back(L'\xFF1A');
        break;
      case L'?':
        result.push_back(L'\xFF1F');
        break;
      case L'<':
        result.push_back(L'\x300A');
        break;
      case L'>':
        result.push_back(L'\x300B');
        break;
      default:
        // Control characters are refused in names by Windows (and a NUL ends
        // the name for every call): each becomes a blank.
        result.push_back(c < 0x20 ? L' ' : c);
        break;
    }
  }
  return result;
}

std::wstring WithoutTrailingDotsAndBlanks(std::wstring name) {
  while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) name.pop_back();
  return name;
}

}  // namespace

std::wstring SafeFileName(const std::wstring& name) {
  // The characters are replaced before the reserved test, so that neither a
  // "-1" form keeps a separator nor a replacement makes a device name.
  // Windows drops dots and blanks at the end of a name, so the folder made
  // would not be the one written into afterwards: they go here already.
  const std::wstring safe = WithoutTrailingDotsAndBlanks(ReplaceCharacters(name));
  // The "-1" goes right after the device part, so the extension stays.
  const size_t device = DevicePartLength(safe);
  const std::wstring result =
      IsDeviceName(safe.substr(0, device)) ? safe.substr(0, device) + L"-1" + safe.substr(device) : safe;
  // "", ".", ".." and the like would name the parent folder itself or the one above it.
  return IsOnlyDotsAndBlanks(result) ? std::wstring(kFallbackName) : result;
}
