// The native build has no system code page: bytes stand for U+0000..U+00FF.
#include "support/qvCodePage.h"

std::string WideToAnsi(const std::wstring& text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (const wchar_t c : text) {
    // '?' plays the part of the code page's default character.
    bytes.push_back(static_cast<unsigned long>(c) <= 0xFF ? static_cast<char>(c) : '?');
  }
  return bytes;
}

std::wstring AnsiToWide(const char* bytes, int count) {
  std::wstring text;
  if (bytes == nullptr || count <= 0) {
    return text;
  }
  text.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i])));
  }
  return text;
}
