#include "support/qvString.h"

#include <cstddef>

std::wstring CopyChecked(const std::wstring& text, uint16_t index, uint16_t count) {
  // Position 0 reads as position 1, like the 1-based copy it mirrors.
  const size_t start = index == 0 ? 1 : index;
  if (start + count - 1 > text.size()) {
    return std::wstring();
  }
  return text.substr(start - 1, count);
}

namespace {

int HexValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// Reads the whole text as a 32-bit integer; false when anything is off.
bool ParseInteger(const std::wstring& text, int32_t& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == L' ') {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
    negative = text[i] == L'-';
    ++i;
  }
  bool hex = false;
  if (i < text.size() && (text[i] == L'$' || text[i] == L'x' || text[i] == L'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == L'0' && (text[i + 1] == L'x' || text[i + 1] == L'X')) {
    hex = true;
    i += 2;
  }
  if (i == text.size()) {
    return false;  // no digits
  }
  uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit = hex ? HexValue(text[i]) : (text[i] >= L'0' && text[i] <= L'9' ? text[i] - L'0' : -1);
    if (digit < 0) {
      return false;
    }
    magnitude = magnitude * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
    if (magnitude > 0xFFFFFFFFull) {
      return false;
    }
  }
  if (hex) {
    // Any 32-bit pattern is accepted and read as a signed value.
    uint32_t bits = static_cast<uint32_t>(magnitude);
    if (negative) bits = 0u - bits;
    value = static_cast<int32_t>(bits);
    return true;
  }
  if (magnitude > (negative ? 2147483648ull : 2147483647ull)) {
    return false;
  }
  const int64_t signedValue = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  value = static_cast<int32_t>(signedValue);
  return true;
}

}  // namespace

bool IsInteger(const std::wstring& text) {
  int32_t value = 0;
  return ParseInteger(text, value);
}

int32_t ToInteger(const std::wstring& text) {
  int32_t value = 0;
  return ParseInteger(text, value) ? value : 0;
}

std::vector<std::wstring> SplitLines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  ForEachLine(text, [&lines](std::wstring_view line) { lines.emplace_back(line); });
  return lines;
}

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Appends one code point as UTF-16 code units, also where wchar_t is wider,
// so that both builds hold the same units.
void AppendUtf16(std::wstring& out, char32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<wchar_t>(cp));
  }
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The lead bytes of UTF-8, by range: how many continuation bytes follow, the
// bits the lead byte carries, and the allowed range of the second byte, which
// rules out overlong forms, surrogates and code points above U+10FFFF. Any
// other byte of 0x80 and above (a stray continuation, C0, C1, F5-FF) leads nothing.
struct LeadByte {
  unsigned char first, last;
  int continuations;
  unsigned char payloadMask;
  unsigned char secondLow, secondHigh;
};
constexpr LeadByte kLeadBytes[] = {
    {0xC2, 0xDF, 1, 0x1F, 0x80, 0xBF}, {0xE0, 0xE0, 2, 0x0F, 0xA0, 0xBF},  // below U+0800 would be overlong
    {0xE1, 0xEC, 2, 0x0F, 0x80, 0xBF}, {0xED, 0xED, 2, 0x0F, 0x80, 0x9F},  // U+D800 and above are surrogates
    {0xEE, 0xEF, 2, 0x0F, 0x80, 0xBF}, {0xF0, 0xF0, 3, 0x07, 0x90, 0xBF},  // below U+10000 would be overlong
    {0xF1, 0xF3, 3, 0x07, 0x80, 0xBF}, {0xF4, 0xF4, 3, 0x07, 0x80, 0x8F},  // nothing above U+10FFFF
};

const LeadByte* FindLeadByte(unsigned char c) {
  for (const LeadByte& lead : kLeadBytes) {
    if (c >= lead.first && c <= lead.last) return &lead;
  }
  return nullptr;
}

}  // namespace

std::wstring Utf8ToWide(const std::string& bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  Utf8Decoder decoder;
  decoder.Append(bytes.data(), bytes.size(), out);
  decoder.Finish(out);
  return out;
}

void Utf8Decoder::Append(const char* bytes, size_t size, std::wstring& out) {
  for (size_t i = 0; i < size; ++i) {
    if (missing_ == 0 && static_cast<unsigned char>(bytes[i]) < 0x80) {
      // adb's output is mostly ASCII: copy a whole run at once.
      size_t end = i;
      while (end < size && static_cast<unsigned char>(bytes[end]) < 0x80) ++end;
      const size_t at = out.size();
      out.resize(at + (end - i));
      for (size_t k = i; k < end; ++k) out[at + (k - i)] = static_cast<wchar_t>(bytes[k]);
      i = end - 1;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (missing_ > 0) {
      if (c >= low_ && c <= high_) {
        cp_ = (cp_ << 6) | (c & 0x3F);
        low_ = 0x80;
        high_ = 0xBF;
        if (--missing_ == 0) AppendUtf16(out, cp_);
        continue;
      }
      // One U+FFFD for the longest valid start of a sequence; the byte
      // that broke it starts afresh.
      AppendUtf16(out, kReplacement);
      missing_ = 0;
    }
    if (c < 0x80) {
      out.push_back(static_cast<wchar_t>(c));
      continue;
    }
    const LeadByte* lead = FindLeadByte(c);
    if (!lead) {
      AppendUtf16(out, kReplacement);
      continue;
    }
    missing_ = lead->continuations;
    cp_ = c & lead->payloadMask;
    low_ = lead->secondLow;
    high_ = lead->secondHigh;
  }
}

void Utf8Decoder::Finish(std::wstring& out) {
  if (missing_ > 0) AppendUtf16(out, kReplacement);
  missing_ = 0;
}

std::string WideToUtf8(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = static_cast<char32_t>(text[i]);
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) {
      const char32_t next = static_cast<char32_t>(text[i + 1]);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        ++i;
        continue;
      }
    }
    const bool lone = unit >= 0xD800 && unit <= 0xDFFF;
    AppendUtf8(out, lone || unit > 0x10FFFF ? kReplacement : unit);
  }
  return out;
}
