#include "bridge/DeviceSpace.h"

#include <vector>

#include "support/qvString.h"

namespace {

std::vector<std::wstring> Words(std::wstring_view line) {
  std::vector<std::wstring> words;
  std::wstring word;
  for (const wchar_t c : line) {
    if (c == L' ' || c == L'\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

constexpr long long kUnknown = -1;
constexpr long long kMaxBytes = 1LL << 60;  // beyond any device: a misread

// Plain decimal digits; -1 when there are none or others.
long long Digits(const std::wstring& text) {
  if (text.empty() || text.size() > 15) return kUnknown;
  long long value = 0;
  for (const wchar_t c : text) {
    if (c < L'0' || c > L'9') return kUnknown;
    value = value * 10 + (c - L'0');
  }
  return value;
}

// toolbox's "12.1G", "980.0M", "12G", "96.0K".
long long ToolboxSize(const std::wstring& text) {
  if (text.size() < 2) return kUnknown;
  // Each unit is 1024 of the one before it, from K on.
  const size_t power = std::wstring(L"KMGT").find(text.back());
  if (power == std::wstring::npos) return kUnknown;
  const long long unit = 1LL << (10 * (power + 1));
  const std::wstring number = text.substr(0, text.size() - 1);
  const size_t dot = number.find(L'.');
  const long long whole = Digits(number.substr(0, dot));
  if (whole < 0) return kUnknown;
  if (dot == std::wstring::npos) return whole * unit;
  const std::wstring fraction = number.substr(dot + 1);
  const long long tenths = Digits(fraction);
  if (tenths < 0 || fraction.size() != 1) return kUnknown;
  return whole * unit + tenths * unit / 10;
}

}  // namespace

long long ParseDfFree(const std::wstring& output) {
  std::vector<std::vector<std::wstring>> lines;
  ForEachLine(output, [&lines](std::wstring_view line) {
    auto words = Words(line);
    if (!words.empty()) lines.push_back(std::move(words));
  });
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto& header = lines[i];
    if (header[0] != L"Filesystem") continue;
    size_t column = 0;
    bool kilobytes = false;
    for (size_t c = 1; c < header.size(); ++c) {
      if (header[c] == L"Free" || header[c] == L"Available") column = c;
      if (header[c] == L"1K-blocks") kilobytes = true;
    }
    if (column == 0 || i + 1 >= lines.size()) return kUnknown;
    std::vector<std::wstring> row = lines[i + 1];
    // A long filesystem name stands on a line of its own.
    if (row.size() == 1 && i + 2 < lines.size()) row.insert(row.end(), lines[i + 2].begin(), lines[i + 2].end());
    if (row.size() <= column || row.size() < header.size() - 1) return kUnknown;
    const std::wstring& value = row[column];
    const long long bytes = kilobytes                   ? (Digits(value) < 0 ? kUnknown : Digits(value) * 1024)
                            : header[column] == L"Free" ? ToolboxSize(value)
                                                        : kUnknown;
    return bytes >= 0 && bytes < kMaxBytes ? bytes : kUnknown;
  }
  return kUnknown;
}
