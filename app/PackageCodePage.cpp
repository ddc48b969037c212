#include "app/PackageCodePage.h"

#include <algorithm>
#include <vector>

#include "support/qvCodePage.h"
#include "support/qvString.h"

namespace {

bool IsAscii(const std::string& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool InRange(unsigned char b, unsigned char low, unsigned char high) { return b >= low && b <= high; }

// Well-formed UTF-8 is what the decoder gives back unchanged: it turns every
// ill-formed sequence into U+FFFD.
bool IsValidUtf8(const std::string& bytes) { return WideToUtf8(Utf8ToWide(bytes)) == bytes; }

// GBK's own form: ASCII bytes alone, every other character a lead byte
// 81..FE and a trail byte 40..7E or 80..FE.
bool IsValidGbk(const std::string& bytes) {
  const size_t n = bytes.size();
  for (size_t i = 0; i < n; ++i) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) continue;
    if (!InRange(b, 0x81, 0xFE) || i + 1 == n) return false;
    const unsigned char trail = static_cast<unsigned char>(bytes[++i]);
    if (!InRange(trail, 0x40, 0x7E) && !InRange(trail, 0x80, 0xFE)) return false;
  }
  return true;
}

}  // namespace

unsigned ChooseNameCodePage(const std::string& apkBytes, const std::string& gameBytes, const SystemCodePages& system,
                            const DecodeThrough& decode, const ApkFileExists& apkExists) {
  // Plain ASCII reads the same through every code page: no evidence.
  if (!IsAscii(apkBytes)) {
    std::vector<unsigned> candidates = {system.ansi, kCodePageGbk};
    if (IsValidUtf8(apkBytes)) candidates.push_back(kCodePageUtf8);
    candidates.push_back(system.oem);
    for (size_t i = 0; i < candidates.size(); ++i) {
      const unsigned codePage = candidates[i];
      const bool tried = std::find(candidates.begin(), candidates.begin() + i, codePage) != candidates.begin() + i;
      if (!tried && apkExists(decode(codePage, apkBytes))) return codePage;
    }
  }
  if (system.ansi != kCodePageGbk && !IsAscii(gameBytes) && IsValidGbk(gameBytes)) return kCodePageGbk;
  return system.ansi;
}
