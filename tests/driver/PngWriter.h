#pragma once
// A minimal PNG encoder for screenshots: 8-bit RGB, no filter, stored
// (uncompressed) deflate blocks. Files are larger than a real encoder's but
// every viewer reads them, and there is no library to ship.
#include <cstdint>
#include <string>
#include <vector>

namespace drive {

// rgb holds height rows of width pixels, 3 bytes each, top row first.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace drive
