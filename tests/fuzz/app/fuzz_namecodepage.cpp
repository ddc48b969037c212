// The code page choice on any bytes: where only the UTF-8 reading names the
// APK, the name reads as UTF-8 exactly when its bytes are well-formed UTF-8
// beyond ASCII, and every choice is one of the code pages it may make.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/PackageCodePage.h"
#include "support/qvCodePage.h"
#include "support/qvString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const size_t half = size / 2;
  const std::string apk(reinterpret_cast<const char*>(data), half);
  const std::string game(reinterpret_cast<const char*>(data) + half, size - half);
  const SystemCodePages english{1252, 437};
  unsigned lastAsked = 0;
  const unsigned chosen = ChooseNameCodePage(
      apk, game, english,
      [&lastAsked](unsigned codePage, const std::string& bytes) {
        lastAsked = codePage;
        return CodePageToWide(codePage, bytes);
      },
      // Only the UTF-8 reading names a file.
      [&lastAsked](const std::wstring&) { return lastAsked == kCodePageUtf8; });
  bool ascii = true;
  for (const char c : apk) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  const bool wellFormed = WideToUtf8(Utf8ToWide(apk)) == apk;
  if ((chosen == kCodePageUtf8) != (wellFormed && !ascii)) abort();
  if (chosen != kCodePageUtf8 && chosen != kCodePageGbk && chosen != english.ansi) abort();
  return 0;
}
