#pragma once
// Text through the code pages of Windows PCs (936, 1252, 950, 932, 437,
// 65001), for the pure tests: natively through glibc's iconv, on Windows
// through the system's own tables. Header only.
#include <optional>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <iconv.h>
#endif

namespace codepages {

#ifndef _WIN32
inline const char* IconvName(unsigned codePage) {
  switch (codePage) {
    case 936:
      return "CP936";
    case 1252:
      return "CP1252";
    case 950:
      return "CP950";
    case 932:
      return "CP932";
    case 437:
      return "CP437";
    case 65001:
      return "UTF-8";
    default:
      return nullptr;
  }
}

// Through iconv, unit bytes of input at a time; what cannot be converted
// becomes the replacement (and sets lost), as Windows' own conversions do.
inline std::string Iconv(const char* to, const char* from, std::string in, size_t unit, const std::string& replacement,
                         bool* lost) {
  std::string out;
  if (to == nullptr || from == nullptr) return out;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  char* inPtr = &in[0];
  size_t inLeft = in.size();
  while (inLeft > 0) {
    char buffer[256];
    char* outPtr = buffer;
    size_t outLeft = sizeof(buffer);
    const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buffer, outPtr);
    if (done == static_cast<size_t>(-1) && errno != E2BIG) {
      const size_t skip = unit < inLeft ? unit : inLeft;
      inPtr += skip;
      inLeft -= skip;
      out += replacement;
      if (lost != nullptr) *lost = true;
    }
  }
  iconv_close(cd);
  return out;
}
#endif

// The bytes through a code page, as MultiByteToWideChar reads them.
inline std::wstring Decode(unsigned codePage, const std::string& bytes) {
#ifdef _WIN32
  if (bytes.empty()) return std::wstring();
  const int count = static_cast<int>(bytes.size());
  const int size = MultiByteToWideChar(codePage, 0, bytes.data(), count, nullptr, 0);
  std::wstring text(static_cast<size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) MultiByteToWideChar(codePage, 0, bytes.data(), count, &text[0], size);
  return text;
#else
  const wchar_t replacement = L'\xFFFD';
  const std::string wide = Iconv("WCHAR_T", IconvName(codePage), bytes, 1,
                                 std::string(reinterpret_cast<const char*>(&replacement), sizeof(wchar_t)), nullptr);
  return std::wstring(reinterpret_cast<const wchar_t*>(wide.data()), wide.size() / sizeof(wchar_t));
#endif
}

// The text in a code page, or nothing when a character would be lost.
inline std::optional<std::string> EncodeExact(unsigned codePage, const std::wstring& text) {
  if (text.empty()) return std::string();
#ifdef _WIN32
  const int count = static_cast<int>(text.size());
  BOOL lost = FALSE;
  BOOL* lostFlag = codePage == CP_UTF8 ? nullptr : &lost;
  const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int size = WideCharToMultiByte(codePage, flags, text.data(), count, nullptr, 0, nullptr, lostFlag);
  if (size <= 0 || lost) return std::nullopt;
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(codePage, flags, text.data(), count, &bytes[0], size, nullptr, lostFlag);
  if (lost) return std::nullopt;
  return bytes;
#else
  bool lost = false;
  std::string in(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
  std::string bytes = Iconv(IconvName(codePage), "WCHAR_T", in, sizeof(wchar_t), "?", &lost);
  if (lost || bytes.empty()) return std::nullopt;
  return bytes;
#endif
}

// For fixtures: the text's bytes in a code page that holds it.
inline std::string Encode(unsigned codePage, const std::wstring& text) {
  return EncodeExact(codePage, text).value_or(std::string());
}

}  // namespace codepages
