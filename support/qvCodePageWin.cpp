// Conversions through the system ANSI code page (CP_ACP) and any other.
#include "support/qvCodePage.h"

#include <windows.h>

namespace {

std::wstring ToWide(UINT codePage, const char* bytes, int count) {
  if (bytes == nullptr || count <= 0) {
    return std::wstring();
  }
  // By count: a zero byte becomes U+0000 and does not end the text.
  const int size = MultiByteToWideChar(codePage, 0, bytes, count, nullptr, 0);
  if (size <= 0) {
    return std::wstring();
  }
  std::wstring text(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(codePage, 0, bytes, count, &text[0], size);
  return text;
}

}  // namespace

std::string WideToAnsi(const std::wstring& text) {
  if (text.empty()) {
    return std::string();
  }
  const int count = static_cast<int>(text.size());
  const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), count, nullptr, 0, nullptr, nullptr);
  if (size <= 0) {
    return std::string();
  }
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), count, &bytes[0], size, nullptr, nullptr);
  return bytes;
}

std::wstring AnsiToWide(const char* bytes, int count) { return ToWide(CP_ACP, bytes, count); }

unsigned AnsiCodePage() { return GetACP(); }

unsigned OemCodePage() { return GetOEMCP(); }

std::wstring CodePageToWide(unsigned codePage, const std::string& bytes) {
  return ToWide(codePage, bytes.data(), static_cast<int>(bytes.size()));
}

std::optional<std::string> WideToAnsiExact(const std::wstring& text) {
  if (text.empty()) {
    return std::string();
  }
  // UTF-8 holds every character, and takes neither the flag nor the question.
  if (GetACP() == CP_UTF8) {
    return WideToAnsi(text);
  }
  const int count = static_cast<int>(text.size());
  BOOL usedDefault = FALSE;
  const int size =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), count, nullptr, 0, nullptr, &usedDefault);
  if (size <= 0 || usedDefault) {
    return std::nullopt;
  }
  std::string bytes(static_cast<size_t>(size), '\0');
  if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), count, &bytes[0], size, nullptr, &usedDefault) !=
          size ||
      usedDefault) {
    return std::nullopt;
  }
  return bytes;
}
