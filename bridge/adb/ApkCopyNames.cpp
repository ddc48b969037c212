#include "bridge/adb/ApkCopy.h"

#include <cstdint>

#include "support/qvPaths.h"

namespace {

bool IsPlainAscii(const std::wstring& text) {
  for (const wchar_t c : text) {
    if (c < 0x20 || c > 0x7E) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::wstring AsciiApkName(const std::wstring& apkPath) {
  const std::wstring name = ExtractFileName(apkPath);
  if (IsPlainAscii(name)) {
    return std::wstring();
  }
  return ApkCopyName(apkPath);
}

std::wstring ApkCopyName(const std::wstring& apkPath) {
  const std::wstring ext = ExtractFileExt(ExtractFileName(apkPath));
  return IsPlainAscii(ext) ? L"package" + ext : L"package";
}

bool IsApkCopyName(const std::wstring& name) {
  const std::wstring ext = ExtractFileExt(name);
  return name.size() >= 7 && name.compare(0, 7, L"package") == 0 && name.size() == 7 + ext.size() &&
         IsPlainAscii(ext) && ext.find_first_of(L"\\/:") == std::wstring::npos;
}

namespace {

constexpr wchar_t kApkCopyPrefix[] = L"tarvel-apk-";

// A run of decimal digits at position at that fits 32 bits; at moves past it.
bool ReadNumber(const std::wstring& text, size_t& at, uint32_t& value) {
  const size_t start = at;
  uint64_t number = 0;
  while (at < text.size() && text[at] >= L'0' && text[at] <= L'9' && at - start < 10) {
    number = number * 10 + static_cast<uint64_t>(text[at] - L'0');
    ++at;
  }
  if (at == start || number > 0xFFFFFFFFull || (at < text.size() && text[at] >= L'0' && text[at] <= L'9')) {
    return false;
  }
  value = static_cast<uint32_t>(number);
  return true;
}

}  // namespace

std::wstring ApkCopyFolderName(uint32_t processId, uint32_t tick, uint32_t counter) {
  return kApkCopyPrefix + std::to_wstring(processId) + L"-" + std::to_wstring(tick) + L"-" + std::to_wstring(counter);
}

bool ParseApkCopyFolderName(const std::wstring& name, uint32_t& processId) {
  const std::wstring prefix = kApkCopyPrefix;
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  size_t at = prefix.size();
  uint32_t id = 0, tick = 0, counter = 0;
  if (!ReadNumber(name, at, id) || at >= name.size() || name[at++] != L'-' || !ReadNumber(name, at, tick) ||
      at >= name.size() || name[at++] != L'-' || !ReadNumber(name, at, counter) || at != name.size()) {
    return false;
  }
  processId = id;
  return true;
}
