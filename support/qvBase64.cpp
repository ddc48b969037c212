// The decoder proper: bytes in, bytes out, no code page involved.
#include "support/qvBase64.h"

#include <cstdint>

namespace {

constexpr unsigned char kFirstByte = '+';
constexpr unsigned char kLastByte = 'z';

// Values of the bytes '+' to 'z'; the gaps between the alphabet's runs hold 0.
constexpr unsigned char kValues[kLastByte - kFirstByte + 1] = {
    62, 0,  0,  0,  63,                                  // + , - . /
    52, 53, 54, 55, 56, 57, 58, 59, 60, 61,              // 0-9
    0,  0,  0,  0,  0,  0,  0,                           // : ; < = > ? @
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,  // A-M
    13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,  // N-Z
    0,  0,  0,  0,  0,  0,                               // [ \ ] ^ _ `
    26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38,  // a-m
    39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51,  // n-z
};
static_assert(sizeof(kValues) == 80, "one entry per byte from '+' to 'z'");

uint32_t ValueOf(char c) {
  const unsigned char b = static_cast<unsigned char>(c);
  return b >= kFirstByte && b <= kLastByte ? kValues[b - kFirstByte] : 0;
}

}  // namespace

int Base64DecodedLength(const char* input, int count, int* raw) {
  const int n = input == nullptr || count < 0 ? 0 : count;
  const int rawLength = n / 2 + n / 4;
  if (raw != nullptr) {
    *raw = rawLength;
  }
  if (rawLength == 0) {
    return 0;
  }
  int pads = 0;
  while (pads < n && input[n - 1 - pads] == '=') {
    ++pads;
  }
  return rawLength - pads;
}

int Base64DecodeBlock(const char* input, int count, char* output) {
  int raw = 0;
  const int length = Base64DecodedLength(input, count, &raw);
  const int n = input == nullptr || count < 0 ? 0 : count;
  if (n < 4 || length <= 0 || output == nullptr) {
    return length;
  }
  const int pads = raw - length;
  const int groups = n / 4;
  int written = 0;
  for (int k = 0; k < groups && written < length; ++k) {
    const char* group = input + 4 * k;
    const uint32_t bits =
        ValueOf(group[0]) << 18 | ValueOf(group[1]) << 12 | ValueOf(group[2]) << 6 | ValueOf(group[3]);
    const int yield = k + 1 < groups ? 3 : 3 - pads;
    for (int b = 0; b < yield && written < length; ++b) {
      output[written++] = static_cast<char>(bits >> (16 - 8 * b));
    }
  }
  return length;
}
