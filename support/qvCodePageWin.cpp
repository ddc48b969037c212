// Conversions through the system ANSI code page (CP_ACP).
#include "support/qvCodePage.h"

#include <windows.h>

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

std::wstring AnsiToWide(const char* bytes, int count) {
  if (bytes == nullptr || count <= 0) {
    return std::wstring();
  }
  // By count: a zero byte becomes U+0000 and does not end the text.
  const int size = MultiByteToWideChar(CP_ACP, 0, bytes, count, nullptr, 0);
  if (size <= 0) {
    return std::wstring();
  }
  std::wstring text(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes, count, &text[0], size);
  return text;
}
