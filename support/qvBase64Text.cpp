// The text side of the decoder: Base64 in and result out through the
// system ANSI code page.
#include "support/qvBase64.h"
#include "support/qvCodePage.h"

std::wstring Base64DecodeAnsi(const char* input, int count) {
  const int length = Base64DecodedLength(input, count, nullptr);
  if (length <= 0) {
    return std::wstring();
  }
  // Bytes that no group produces stay 0.
  std::string bytes(static_cast<size_t>(length), '\0');
  Base64DecodeBlock(input, count, &bytes[0]);
  return AnsiToWide(bytes.data(), length);
}

std::wstring Base64DecodeText(const std::wstring& text) {
  if (text.empty()) {
    return std::wstring();
  }
  const std::string bytes = WideToAnsi(text);
  return Base64DecodeAnsi(bytes.data(), static_cast<int>(bytes.size()));
}
