#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

std::wstring CopyChecked(const std::wstring& text, uint16_t index, uint16_t count);
bool IsInteger(const std::wstring& text);
// The integer IsInteger accepts; 0 when it is none.
int32_t ToInteger(const std::wstring& text);

// Lines end at CR LF, a lone LF or a lone CR; a last line without an end
// counts; an end at the very end adds no empty line; "" has no lines.
// ForEachLine hands each line to visit(std::wstring_view) without copying it.
template <typename Visit>
void ForEachLine(std::wstring_view text, Visit visit) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r' || text[i] == L'\n') {
      visit(text.substr(start, i - start));
      if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') {
        ++i;
      }
      start = i + 1;
    }
  }
  if (start < text.size()) {
    visit(text.substr(start));
  }
}
std::vector<std::wstring> SplitLines(const std::wstring& text);

// UTF-8 bytes to UTF-16; every invalid sequence becomes U+FFFD.
std::wstring Utf8ToWide(const std::string& bytes);

// Utf8ToWide for bytes that arrive in pieces: the pieces, in any split, give
// exactly the text of the whole. A sequence cut at the end of a piece waits
// for the next one.
class Utf8Decoder {
 public:
  void Append(const char* bytes, size_t size, std::wstring& out);
  // The bytes have ended: a sequence still waiting becomes U+FFFD.
  void Finish(std::wstring& out);

 private:
  int missing_ = 0;  // continuation bytes the current sequence still needs
  char32_t cp_ = 0;
  unsigned char low_ = 0x80, high_ = 0xBF;  // allowed range of the next one
};
std::string WideToUtf8(const std::wstring& text);
