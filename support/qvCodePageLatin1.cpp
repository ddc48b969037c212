// The native build has no system code page: bytes stand for U+0000..U+00FF.
#include "support/qvCodePage.h"

#include "support/qvString.h"

namespace {

constexpr unsigned kLatin1 = 28591;

}  // namespace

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

unsigned AnsiCodePage() { return kLatin1; }

unsigned OemCodePage() { return kLatin1; }

// UTF-8 is known here; every other code page reads as the Latin-1 stand-in.
std::wstring CodePageToWide(unsigned codePage, const std::string& bytes) {
  if (codePage == kCodePageUtf8) return Utf8ToWide(bytes);
  return AnsiToWide(bytes.data(), static_cast<int>(bytes.size()));
}

std::optional<std::string> WideToAnsiExact(const std::wstring& text) {
  for (const wchar_t c : text) {
    if (static_cast<unsigned long>(c) > 0xFF) return std::nullopt;
  }
  return WideToAnsi(text);
}
