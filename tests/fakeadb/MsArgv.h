#pragma once
// Splits a Windows command line into arguments by the rules of the Microsoft C
// runtime and CommandLineToArgvW: blanks separate, double quotes group and are
// removed, backslashes are literal unless a quote follows them, where each pair
// becomes one backslash and an odd one makes the quote literal; inside quotes
// "" is a literal quote. The first word (the program's name) takes no escapes.
// Pure and header-only: the simulated adb, the tests and the fuzz targets share it.
#include <string>
#include <vector>

namespace fakeadb {

inline std::vector<std::wstring> SplitWindowsCommandLine(const std::wstring& line) {
  std::vector<std::wstring> args;
  const size_t n = line.size();
  size_t i = 0;
  auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };

  // The program name: up to the closing quote, or up to the first blank.
  std::wstring first;
  if (i < n && line[i] == L'"') {
    ++i;
    while (i < n && line[i] != L'"') first.push_back(line[i++]);
    if (i < n) ++i;
  } else {
    while (i < n && !blank(line[i])) first.push_back(line[i++]);
  }
  args.push_back(first);

  while (true) {
    while (i < n && blank(line[i])) ++i;
    if (i >= n) break;
    std::wstring arg;
    bool quoted = false;
    while (i < n) {
      const wchar_t c = line[i];
      if (blank(c) && !quoted) break;
      if (c == L'\\') {
        size_t k = 0;
        while (i < n && line[i] == L'\\') {
          ++k;
          ++i;
        }
        if (i < n && line[i] == L'"') {
          arg.append(k / 2, L'\\');
          if (k % 2 == 1) {
            arg.push_back(L'"');
            ++i;
          }
        } else {
          arg.append(k, L'\\');
        }
      } else if (c == L'"') {
        if (quoted && i + 1 < n && line[i + 1] == L'"') {
          arg.push_back(L'"');
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg.push_back(c);
        ++i;
      }
    }
    args.push_back(arg);
  }
  return args;
}

}  // namespace fakeadb
