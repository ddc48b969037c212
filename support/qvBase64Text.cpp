// The text side of the decoder: Base64 in and result out through the
// system ANSI code page.
#include "support/qvBase64.h"
#include "support/qvCodePage.h"

namespace {

std::string DecodeBytes(const char* input, int count) {
  const int length = Base64DecodedLength(input, count, nullptr);
  if (length <= 0) {
    return std::string();
  }
  // Bytes that no group produces stay 0.
  std::string bytes(static_cast<size_t>(length), '\0');
  Base64DecodeBlock(input, count, &bytes[0]);
  return bytes;
}

}  // namespace

std::wstring Base64DecodeAnsi(const char* input, int count) {
  const std::string bytes = DecodeBytes(input, count);
  return AnsiToWide(bytes.data(), static_cast<int>(bytes.size()));
}

std::string Base64DecodeBytes(const std::wstring& text) {
  if (text.empty()) {
    return std::string();
  }
  const std::string input = WideToAnsi(text);
  return DecodeBytes(input.data(), static_cast<int>(input.size()));
}

std::wstring Base64DecodeText(const std::wstring& text) {
  const std::string bytes = Base64DecodeBytes(text);
  return AnsiToWide(bytes.data(), static_cast<int>(bytes.size()));
}
