// File name rules of qvFiles that need no file system.
#include "support/qvFiles.h"
#include "support/qvPaths.h"

namespace {

const wchar_t kFallbackName[] = L"新建文件";
const wchar_t kReservedNames[] = L"|aux|com1|com2|prn|con|nul|";

std::wstring TestForm(const std::wstring& text) {
  std::wstring lowered = text;
  for (wchar_t& c : lowered) {
    if (c >= L'A' && c <= L'Z') {
      c = static_cast<wchar_t>(c - L'A' + L'a');
    }
  }
  return lowered;
}

bool IsReserved(const std::wstring& text) {
  return std::wstring(kReservedNames).find(L'|' + TestForm(text) + L'|') != std::wstring::npos;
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
        result.push_back(c);
        break;
    }
  }
  return result;
}

}  // namespace

std::wstring SafeFileName(const std::wstring& name) {
  // Every Windows call stops at a NUL, so the name ends there too; the
  // characters are replaced before the reserved test, so that neither a
  // "-1" form keeps a separator nor a replacement makes a device name.
  const std::wstring safe = ReplaceCharacters(name.substr(0, name.find(L'\0')));
  std::wstring result;
  if (IsReserved(safe)) {
    result = safe + L"-1";
  } else {
    const std::wstring ext = ExtractFileExt(safe);
    const std::wstring stem = safe.substr(0, safe.size() - ext.size());
    result = IsReserved(stem) ? stem + L"-1" + ext : safe;
  }
  // "", ".", ".." and the like would name the parent folder itself or the one above it.
  return IsOnlyDotsAndBlanks(result) ? std::wstring(kFallbackName) : result;
}
