// The decoder takes any bytes: the length is max(L, 0) and nothing is
// written beyond it (the output buffer is exactly L bytes, so the address
// sanitizer sees any write past it).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "support/qvBase64.h"
#include "support/qvCodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* input = reinterpret_cast<const char*>(data);
  const int n = static_cast<int>(size);
  int raw = -1;
  const int length = Base64DecodedLength(input, n, &raw);
  if (raw != n / 2 + n / 4 || length > raw) {
    abort();
  }
  const size_t expected = length > 0 ? static_cast<size_t>(length) : 0;

  std::unique_ptr<char[]> output(new char[expected > 0 ? expected : 1]);
  if (Base64DecodeBlock(input, n, expected > 0 ? output.get() : nullptr) != length) {
    abort();
  }
  // The native code page maps one byte to one character, so the text keeps L.
  const std::wstring text = Base64DecodeAnsi(input, n);
  if (text.size() != expected) {
    abort();
  }
  if (Base64DecodeText(AnsiToWide(input, n)) != text) {
    abort();
  }
  return 0;
}
